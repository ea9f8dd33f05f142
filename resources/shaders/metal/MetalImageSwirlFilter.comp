#version 430
// Swirl: the disc of radius R = min(width, height) / 2 about the centre is
// twisted, most at the centre and not at all at its rim.
// In output pixels about c = outputSize / 2, the pixel centre p = gid + 0.5 - c
// with t = max(0, 1 - |p| / R) turns by the angle b = 2.5 t^2:
//   q = (p.x cos b - p.y sin b, p.x sin b + p.y cos b),
//   out = input((c + q) / outputSize), bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

const float kTwist = 2.5;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 centre = vec2(size) * 0.5;
    vec2 p = vec2(gid) + 0.5 - centre;
    float t = max(0.0, 1.0 - length(p) / min(centre.x, centre.y));
    float b = kTwist * t * t;
    float c = cos(b);
    float s = sin(b);
    vec2 q = vec2(p.x * c - p.y * s, p.x * s + p.y * c);
    imageStore(outputTexture, gid, texture(inputTexture, (centre + q) / vec2(size)));
}
