#version 430
// "Wipe Right" entrance: the picture shows from the left edge up to the
// progress p (0 to 1) of its width; the rest is transparent black.
//   out = c * clamp(p * W - gid.x, 0, 1)
// (the part of the pixel's column left of the edge), with c the input pixel
// at gid * inputSize / outputSize. Until a progress is set, p = 1.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std430, binding = 0) readonly buffer Progress { float progress[]; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    float p = progress.length() > 0 ? progress[0] : 1.0;
    imageStore(outputTexture, gid, colour * clamp(p * float(size.x) - float(gid.x), 0.0, 1.0));
}
