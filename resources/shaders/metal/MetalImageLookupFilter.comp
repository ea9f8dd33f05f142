#version 430
// Recolours the picture through a 512 x 512 lookup table of 8 x 8 tiles of 64 x 64 texels.
//
// Tile k (column k mod 8, row k div 8, the top row first) holds blue level k / 63; inside a tile
// red grows to the right and green downwards, 63 steps each. Buffer 0: whether there is a table
// (one byte); buffer 7: the intensity i (float). Texture 1 is the input, texture 4 the table, both
// sampled bilinearly, clamped to the edge.
// For the input colour c (read texel for texel at the output pixel's normalised centre):
//   b = c.b * 63, k1 = floor(b), k2 = ceil(b)
//   tile(k) = (k mod 8, floor(k / 8)) / 8
//   inside = (0.5 + 63 * (c.r, c.g)) / 512
//   t = mix(table at tile(k1) + inside, table at tile(k2) + inside, fract(b))
//   out = mix(c, (t.rgb, c.a), i)
// Without a table out = c.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(binding = 4) uniform sampler2D lookupTexture;

layout(std430, binding = 0) readonly buffer HasTable { uint hasTableWord; };
layout(std430, binding = 7) readonly buffer Intensity { float intensity; };

vec2 tileOrigin(float level)
{
    const float row = floor(level / 8.0);
    return vec2(level - row * 8.0, row) / 8.0;
}

void main()
{
    const ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    const ivec2 outSize = imageSize(outputTexture);
    if (pixel.x >= outSize.x || pixel.y >= outSize.y)
        return;

    const vec4 c = texture(inputTexture, (vec2(pixel) + 0.5) / vec2(outSize));
    if ((hasTableWord & 0xFFu) == 0u) {
        imageStore(outputTexture, pixel, c);
        return;
    }
    const float blue = c.b * 63.0;
    const vec2 inside = (0.5 + 63.0 * c.rg) / 512.0;
    const vec4 lower = texture(lookupTexture, tileOrigin(floor(blue)) + inside);
    const vec4 upper = texture(lookupTexture, tileOrigin(ceil(blue)) + inside);
    const vec4 looked = mix(lower, upper, fract(blue));
    imageStore(outputTexture, pixel, mix(c, vec4(looked.rgb, c.a), intensity));
}
