#version 430
// Whirlpool: the whole picture turns about the centre, more the nearer the
// centre, and is drawn in towards it.
// In output pixels about c = outputSize / 2, with the half diagonal D = |c|,
// the pixel centre p = gid + 0.5 - c and t = 1 - |p| / D: the angle
// b = 6 t^3 and the pull k = 1 - 0.4 t give
//   q = k (p.x cos b - p.y sin b, p.x sin b + p.y cos b),
//   out = input((c + q) / outputSize), bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

const float kTurn = 6.0;
const float kPull = 0.4;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 centre = vec2(size) * 0.5;
    vec2 p = vec2(gid) + 0.5 - centre;
    float t = 1.0 - length(p) / length(centre);
    float b = kTurn * t * t * t;
    float c = cos(b);
    float s = sin(b);
    vec2 q = (1.0 - kPull * t) * vec2(p.x * c - p.y * s, p.x * s + p.y * c);
    imageStore(outputTexture, gid, texture(inputTexture, (centre + q) / vec2(size)));
}
