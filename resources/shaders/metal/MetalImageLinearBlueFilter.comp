#version 430
// Linear blur: a streak along the angle's direction that grows with the
// distance from the line through the centre at that angle, outside a sharp
// band of the given width.
// Distances are in picture heights: with the aspect k = (width / height, 1),
// the angle in radians b = radians(angle), the direction m = (cos b, sin b)
// and the normal n = (-sin b, cos b), the output pixel centre
// uv = (gid + 0.5) / outputSize lies e = |dot((uv - c) k, n)| from the line;
//   L = clamp(strength, 0, 100) / 100 * 0.08 * max(0, e - width / 2),
//   out = 1/16 * sum_{i=0..15} input(uv + (m / k) L (i / 15 - 0.5)),
// bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

layout(std430, binding = 0) readonly buffer Center { vec2 center; };
layout(std430, binding = 1) readonly buffer Width { float bandWidth; };
layout(std430, binding = 2) readonly buffer Angle { float angle; };
layout(std430, binding = 3) readonly buffer Strength { int strength; };

const int kSamples = 16;
const float kStreakPerDistance = 0.08;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    vec2 aspect = vec2(float(size.x) / float(size.y), 1.0);
    float b = radians(angle);
    vec2 direction = vec2(cos(b), sin(b));
    vec2 normal = vec2(-direction.y, direction.x);
    float e = abs(dot((uv - center) * aspect, normal));
    float amount = float(clamp(strength, 0, 100)) / 100.0;
    float streak = amount * kStreakPerDistance * max(0.0, e - bandWidth * 0.5);
    vec2 step = direction / aspect * streak;
    vec4 colour = vec4(0.0);
    for (int i = 0; i < kSamples; ++i)
        colour += texture(inputTexture, uv + step * (float(i) / float(kSamples - 1) - 0.5));
    imageStore(outputTexture, gid, colour / float(kSamples));
}
