#version 430
// Relief: a grey picture of the brightness change across the diagonal, lit
// from the top left:
//   g   = clamp(0.5 + 2 (l(c(1, 1)) - l(c(-1, -1))), 0, 1)
//   out = (g, g, g, c(0, 0).a)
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
    float grey = clamp(0.5 + 2.0 * (luminance(neighbour(gid, size, ivec2(1, 1))) -
                                     luminance(neighbour(gid, size, ivec2(-1, -1)))),
                       0.0, 1.0);
    imageStore(outputTexture, gid, vec4(vec3(grey), colour.a));
}
