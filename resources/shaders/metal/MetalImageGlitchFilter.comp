#version 430
// Glitch: rows below a line slide sideways and the colour channels split.
// With (ox, oy) the point offset, k the colour offset, W x H the output and
// uv = (gid + 0.5) / (W, H):
//   band  = clamp(gid.y + 1 - oy * H, 0, 1)    (the part of the row below the line y = oy * H)
//   shift = ox + 2 k band
//   out.r = S(uv + (shift + k, 0)).r
//   out.g = S(uv + (shift, 0)).g,  out.a = S(uv + (shift, 0)).a
//   out.b = S(uv + (shift - k, 0)).b
// where S samples the input with the node's sampler (bilinear, clamp to
// edge). Until both offsets are set the input passes through unchanged.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std430, binding = 0) readonly buffer PointOffset { vec2 pointOffset[]; };
layout(std430, binding = 1) readonly buffer ColorOffset { float colorOffset[]; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    if (pointOffset.length() == 0 || colorOffset.length() == 0) {
        imageStore(outputTexture, gid, texture(inputTexture, uv));
        return;
    }
    vec2 offset = pointOffset[0];
    float split = colorOffset[0];
    float band = clamp(float(gid.y) + 1.0 - offset.y * float(size.y), 0.0, 1.0);
    float shift = offset.x + 2.0 * split * band;
    vec4 centre = texture(inputTexture, uv + vec2(shift, 0.0));
    float red = texture(inputTexture, uv + vec2(shift + split, 0.0)).r;
    float blue = texture(inputTexture, uv + vec2(shift - split, 0.0)).b;
    imageStore(outputTexture, gid, vec4(red, centre.g, blue, centre.a));
}
