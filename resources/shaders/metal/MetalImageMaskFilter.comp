#version 430
// The picture through a mask. With c the input pixel, uv = (gid + 0.5) /
// size, the mask centred at (x, y) spanning (sx, sy), s the blur strength in
// output pixels and M(q) = l(mask at q) mask(q).a for q inside 0..1 (sampled
// bilinearly, clamp to edge, top left origin), 0 outside, where
// l(p) = 0.3 p.r + 0.59 p.g + 0.11 p.b:
//   q(o) = (uv + o s / size - (x - sx / 2, y - sy / 2)) / (sx, sy)
//   m    = mean of M(q(o)) over o in {-1, 0, 1} x {-1, 0, 1}
//   m    = 1 - m when inverted
//   out  = (c.rgb, c.a m) with a mask; c without one.
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(binding = 4) uniform sampler2D maskTexture;
layout(std140, binding = 0) uniform Mask { vec4 placement; float blurStrength; int invertMask; int hasMask; };

float maskAt(vec2 q)
{
    if (q.x < 0.0 || q.x > 1.0 || q.y < 0.0 || q.y > 1.0)
        return 0.0;
    vec4 mask = texture(maskTexture, q);
    return dot(mask.rgb, vec3(0.3, 0.59, 0.11)) * mask.a;
}

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    if (hasMask == 0) {
        imageStore(outputTexture, gid, colour);
        return;
    }
    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    vec2 origin = placement.xy - placement.zw / 2.0;
    float sum = 0.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += maskAt((uv + vec2(dx, dy) * blurStrength / vec2(size) - origin) / placement.zw);
    float m = sum / 9.0;
    if (invertMask != 0)
        m = 1.0 - m;
    imageStore(outputTexture, gid, vec4(colour.rgb, colour.a * m));
}
