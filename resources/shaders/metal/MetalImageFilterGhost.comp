#version 430
// Ghost: a faint copy of the picture laid over it, shifted by W / 16 to the
// right and H / 16 down (whole pixels, s = (W / 16, H / 16)):
//   out = 0.6 c(0, 0) + 0.4 c(-s.x, -s.y)
// c(dx, dy) is the input pixel at (gid + (dx, dy)) * inputSize / outputSize,
// clamped to the picture; l(p) = 0.3 p.r + 0.59 p.g + 0.11 p.b.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

vec4 neighbour(ivec2 gid, ivec2 size, ivec2 offset)
{
    ivec2 inputSize = textureSize(inputTexture, 0);
    ivec2 position = clamp((gid + offset) * inputSize / size, ivec2(0), inputSize - 1);
    return texelFetch(inputTexture, position, 0);
}

float luminance(vec4 colour)
{
    return dot(colour.rgb, vec3(0.3, 0.59, 0.11));
}

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = neighbour(gid, size, ivec2(0));
    ivec2 shift = size / 16;
    imageStore(outputTexture, gid, 0.6 * colour + 0.4 * neighbour(gid, size, -shift));
}
