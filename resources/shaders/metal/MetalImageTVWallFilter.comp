#version 430
// TV wall: the whole picture in each of 3 x 3 tiles.
// Per axis of n output pixels, the output pixel g reads the input at
//   t = (3 (2g + 1) mod 2n) / 2n,
// the fraction of its centre (g + 0.5) * 3 / n, worked in integers so that
// no pixel falls on a tile edge; out = input(tx, ty), bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

const int kTiles = 3;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    ivec2 twice = 2 * size;
    vec2 t = vec2((kTiles * (2 * gid + 1)) % twice) / vec2(twice);
    imageStore(outputTexture, gid, texture(inputTexture, t));
}
