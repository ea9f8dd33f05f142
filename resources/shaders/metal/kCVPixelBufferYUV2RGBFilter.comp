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
layout(std140, binding = 0) uniform ConversionMatrix
{
    vec4 columns[3];
};

// Bilinear weighting of the four texels around a point, as textureGather
// returns them: (i0, j1), (i1, j1), (i1, j0), (i0, j0).
float weigh(vec4 texels, vec2 f)
{
    return mix(mix(texels.w, texels.z, f.x), mix(texels.x, texels.y, f.x), f.y);
}

// Where to gather the four texels around `position` (texel space, centres at
// whole numbers) of a plane of `size`: the sampler clamps them to the edge.
vec2 gatherPoint(vec2 position, ivec2 size)
{
    return (floor(position) + 1.0) / vec2(size);
}

void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    ivec2 outputSize = imageSize(outputImage);
    if (gid.x >= outputSize.x || gid.y >= outputSize.y)
        return;
    vec2 p = (vec2(gid) + 0.5) * vec2(textureSize(lumaPlane, 0)) / vec2(outputSize);
    // At equal sizes luma falls on its texel centres.
    ivec2 lumaSize = textureSize(lumaPlane, 0);
    vec2 lumaPosition = p - 0.5;
    float y = lumaSize == outputSize
        ? texelFetch(lumaPlane, gid, 0).r
        : weigh(textureGather(lumaPlane, gatherPoint(lumaPosition, lumaSize), 0), fract(lumaPosition));
    vec2 chromaPosition = p * 0.5 - 0.5;
    vec2 chromaPoint = gatherPoint(chromaPosition, textureSize(chromaPlane, 0));
    vec2 uv = vec2(weigh(textureGather(chromaPlane, chromaPoint, 0), fract(chromaPosition)),
                   weigh(textureGather(chromaPlane, chromaPoint, 1), fract(chromaPosition)));
    vec3 yuv = vec3((y - 16.0 / 255.0) * (255.0 / 219.0), (uv - 0.5) * (255.0 / 224.0));
    mat3 m = mat3(columns[0].xyz, columns[1].xyz, columns[2].xyz);
    imageStore(outputImage, gid, vec4(clamp(m * yuv, 0.0, 1.0), 1.0));
}
