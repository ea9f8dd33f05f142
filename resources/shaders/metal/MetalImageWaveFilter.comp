#version 430
// Wave: the picture rippled by three waves across each direction.
// For the output pixel centre uv = (gid + 0.5) / outputSize:
//   out = input(u + 0.02 sin(6 pi v), v + 0.02 sin(6 pi u)),
// bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

const float kAmplitude = 0.02;
const float kFrequency = 6.0 * 3.14159265358979;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    vec2 ripple = kAmplitude * vec2(sin(kFrequency * uv.y), sin(kFrequency * uv.x));
    imageStore(outputTexture, gid, texture(inputTexture, uv + ripple));
}
