#version 430
// Pass-through: out(x, y) = input1 sampled bilinearly (clamp to edge) at
// ((x + 0.5) / W, (y + 0.5) / H) for an output of W x H; an input of the
// output's size is copied exactly.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputImage;
layout(binding = 1) uniform sampler2D inputTexture1;

void main()
{
    ivec2 position = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(outputImage);
    if (position.x >= size.x || position.y >= size.y)
        return;
    // At equal sizes every sample falls on a texel centre: fetch it.
    if (textureSize(inputTexture1, 0) == size) {
        imageStore(outputImage, position, texelFetch(inputTexture1, position, 0));
        return;
    }
    vec2 coordinate = (vec2(position) + 0.5) / vec2(size);
    imageStore(outputImage, position, texture(inputTexture1, coordinate));
}
