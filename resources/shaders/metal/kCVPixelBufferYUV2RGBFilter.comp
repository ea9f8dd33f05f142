#version 430 core
// Two-plane 4:2:0 video-range YUV (a luma plane and an interleaved U,V plane)
// to RGB, for output pixel (x, y) of an output of W x H from luma planes of
// Lw x Lh:
//   p      = ((x, y) + 0.5) * (Lw, Lh) / (W, H)      position in luma pixels
//   Y      = bilinear(luma,   p - 0.5)                weights from the fractions,
//   (U, V) = bilinear(chroma, p / 2 - 0.5)            neighbours clamped to the edge
//   Y'     = (Y - 16/255) * 255/219
//   U', V' = (U - 0.5) * 255/224, (V - 0.5) * 255/224
//   (R, G, B) = clamp(M * (Y', U', V'), 0, 1), A = 1
// M is the 3 x 3 matrix of buffer 0, stored column by column, each column
// padded to four floats. Chroma is linear and centred between the luma
// samples it covers; at equal sizes luma is read at its own texels.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputImage;
layout(binding = 1) uniform sampler2D lumaPlane;
layout(binding = 2) uniform sampler2D chromaPlane;
layout(std430, binding = 0) readonly buffer ConversionMatrix
{
    vec4 columns[3];
};

vec4 bilinear(sampler2D plane, vec2 position)
{
    ivec2 last = textureSize(plane, 0) - 1;
    vec2 base = floor(position);
    vec2 f = position - base;
    ivec2 i0 = clamp(ivec2(base), ivec2(0), last);
    ivec2 i1 = clamp(ivec2(base) + 1, ivec2(0), last);
    vec4 top = mix(texelFetch(plane, i0, 0), texelFetch(plane, ivec2(i1.x, i0.y), 0), f.x);
    vec4 bottom = mix(texelFetch(plane, ivec2(i0.x, i1.y), 0), texelFetch(plane, i1, 0), f.x);
    return mix(top, bottom, f.y);
}

void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    ivec2 outputSize = imageSize(outputImage);
    if (gid.x >= outputSize.x || gid.y >= outputSize.y)
        return;
    vec2 p = (vec2(gid) + 0.5) * vec2(textureSize(lumaPlane, 0)) / vec2(outputSize);
    // At equal sizes luma falls on its texel centres.
    float y = textureSize(lumaPlane, 0) == outputSize ? texelFetch(lumaPlane, gid, 0).r
                                                      : bilinear(lumaPlane, p - 0.5).r;
    vec2 uv = bilinear(chromaPlane, p * 0.5 - 0.5).rg;
    vec3 yuv = vec3((y - 16.0 / 255.0) * (255.0 / 219.0), (uv - 0.5) * (255.0 / 224.0));
    mat3 m = mat3(columns[0].xyz, columns[1].xyz, columns[2].xyz);
    imageStore(outputImage, gid, vec4(clamp(m * yuv, 0.0, 1.0), 1.0));
}
