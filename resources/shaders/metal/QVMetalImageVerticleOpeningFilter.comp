#version 430
// "Vertical Open" entrance: a band about the picture's middle row opens to
// the progress p (0 to 1) of its height; the rest is transparent black.
// With lo = H (1 - p) / 2 and hi = H (1 + p) / 2:
//   out = c * clamp(min(gid.y + 1, hi) - max(gid.y, lo), 0, 1)
// (the part of the pixel's row inside the band), with c the input pixel at
// gid * inputSize / outputSize. Until a progress is set, p = 1.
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
    float low = 0.5 * float(size.y) * (1.0 - p);
    float high = 0.5 * float(size.y) * (1.0 + p);
    float row = float(gid.y);
    imageStore(outputTexture, gid, colour * clamp(min(row + 1.0, high) - max(row, low), 0.0, 1.0));
}
