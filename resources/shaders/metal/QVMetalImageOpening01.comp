#version 430
// "Open Out" entrance: the picture opens from the centre column towards both sides as the progress p (0 to 1) grows; the rest is
// transparent black. With W the output width, h = ceil(W / 2) the columns
// of a half and e = min(gid.x, W - 1 - gid.x) the column's distance from the
// nearer side edge:
//   out = c * clamp(p h - (h - 1 - e), 0, 1)
// with c the input pixel at gid * inputSize / outputSize. Until a progress
// is set, p = 1.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
// An unbound slot reads as an empty array, so the length tells whether a progress came.
layout(std430, binding = 0) readonly buffer Progress { float progress[]; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    float p = progress.length() > 0 ? progress[0] : 1.0;
    float h = float((size.x + 1) / 2);
    float e = float(min(gid.x, size.x - 1 - gid.x));
    float coverage = clamp(p * h - (h - 1.0 - e), 0.0, 1.0);
    imageStore(outputTexture, gid, colour * coverage);
}
