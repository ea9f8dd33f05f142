#version 430
// "Shaking" entrance: the picture shakes sideways (or up and down) and
// settles as the progress p goes from 0 to 1. With d = (1, 0) when the
// direction flag (one byte, 1 horizontal, 0 vertical) is set, else (0, 1):
//   offset = 0.05 (1 - p) sin(24 pi p)
//   out = S((gid + 0.5) / size - d offset)
// where S samples the input with the node's sampler (bilinear, clamp to
// edge). Until a progress is set, p = 1 (at rest).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std430, binding = 0) readonly buffer Horizontal { uint horizontal[]; };
layout(std430, binding = 1) readonly buffer Progress { float progress[]; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    float p = progress.length() > 0 ? progress[0] : 1.0;
    bool isHorizontal = horizontal.length() > 0 && (horizontal[0] & 0xffu) != 0u;
    vec2 direction = isHorizontal ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    float offset = 0.05 * (1.0 - p) * sin(75.398224 * p);
    vec2 uv = (vec2(gid) + 0.5) / vec2(size) - direction * offset;
    imageStore(outputTexture, gid, texture(inputTexture, uv));
}
