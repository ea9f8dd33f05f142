#version 430
// Mirror: the left half of the picture, mirrored onto the right half.
// For the output pixel centre uv = (gid + 0.5) / outputSize:
//   out = input(min(u, 1 - u), v), sampled bilinearly with clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    imageStore(outputTexture, gid, texture(inputTexture, vec2(min(uv.x, 1.0 - uv.x), uv.y)));
}
