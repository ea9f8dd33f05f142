#version 430
// Triangle: a kaleidoscope of twelve mirrored triangles around the centre,
// each showing the wedge of the picture between 0 and 30 degrees.
// In output pixels about the centre c = outputSize / 2, the pixel centre
// p = gid + 0.5 - c has radius r = |p| and angle a = atan(p.y, p.x); with the
// wedge s = pi / 6 the angle folds to f = s - |mod(a, 2s) - s| and
//   out = input((c + r (cos f, sin f)) / outputSize)
// (input(c / outputSize) where r = 0), bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

const float kWedge = 3.14159265358979 / 6.0;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 centre = vec2(size) * 0.5;
    vec2 p = vec2(gid) + 0.5 - centre;
    float r = length(p);
    vec2 q = vec2(0.0);
    if (r > 0.0) {
        float folded = kWedge - abs(mod(atan(p.y, p.x), 2.0 * kWedge) - kWedge);
        q = r * vec2(cos(folded), sin(folded));
    }
    imageStore(outputTexture, gid, texture(inputTexture, (centre + q) / vec2(size)));
}
