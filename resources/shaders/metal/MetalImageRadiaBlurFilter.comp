#version 430
// Radial blur: a zoom blur towards the centre, outside a sharp disc.
// With the output pixel centre uv = (gid + 0.5) / outputSize, the centre c
// (normalised), d = uv - c and its length in picture heights
// e = |d * (width / height, 1)|, the streak
//   L = clamp(strength, 0, 100) / 100 * 0.3 * max(0, 1 - radius / max(e, 1e-6))
// is 0 inside the disc of the radius (in picture heights) and
//   out = 1/16 * sum_{i=0..15} input(c + d (1 - L i / 15)),
// bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

layout(std430, binding = 0) readonly buffer Center { vec2 center; };
layout(std430, binding = 1) readonly buffer Radius { float radius; };
layout(std430, binding = 2) readonly buffer Strength { int strength; };

const int kSamples = 16;
const float kLongestStreak = 0.3;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    vec2 d = uv - center;
    float e = length(d * vec2(float(size.x) / float(size.y), 1.0));
    float amount = float(clamp(strength, 0, 100)) / 100.0;
    float streak = amount * kLongestStreak * max(0.0, 1.0 - radius / max(e, 1e-6));
    vec4 colour = vec4(0.0);
    for (int i = 0; i < kSamples; ++i)
        colour += texture(inputTexture, center + d * (1.0 - streak * float(i) / float(kSamples - 1)));
    imageStore(outputTexture, gid, colour / float(kSamples));
}
