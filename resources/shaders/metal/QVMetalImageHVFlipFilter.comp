#version 430
// Mirrors the picture across, down or both.
//
// Buffers: 0 the vertical flag, 1 the horizontal flag (one byte each). Texture 1 is the input,
// texture 0 the W x H output. For the output pixel (x, y):
//   u = horizontal ? W - x - 0.5 : x + 0.5
//   v = vertical   ? H - y - 0.5 : y + 0.5
//   out = input sampled bilinearly at (u / W, v / H), clamped to the edge
// (an input of the output's size is read texel for texel).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

layout(std140, binding = 0) uniform Vertical { uint verticalWord; };
layout(std140, binding = 1) uniform Horizontal { uint horizontalWord; };

void main()
{
    const ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    const ivec2 outSize = imageSize(outputTexture);
    if (pixel.x >= outSize.x || pixel.y >= outSize.y)
        return;

    // At equal sizes every sample falls on a texel centre: fetch it.
    if (textureSize(inputTexture, 0) == outSize) {
        ivec2 source = pixel;
        if ((horizontalWord & 0xFFu) != 0u)
            source.x = outSize.x - 1 - pixel.x;
        if ((verticalWord & 0xFFu) != 0u)
            source.y = outSize.y - 1 - pixel.y;
        imageStore(outputTexture, pixel, texelFetch(inputTexture, source, 0));
        return;
    }

    const vec2 size = vec2(outSize);
    vec2 position = vec2(pixel) + 0.5;
    if ((horizontalWord & 0xFFu) != 0u)
        position.x = size.x - position.x;
    if ((verticalWord & 0xFFu) != 0u)
        position.y = size.y - position.y;
    imageStore(outputTexture, pixel, texture(inputTexture, position / size));
}
