#version 430
// Background colour removal. With c the input pixel, k the key colour and t
// the tolerance (-1 to 1):
//   d   = length(c.rgb - k) / sqrt(3)        (0 the key itself, 1 the farthest colour)
//   r   = 0.15 (1 + clamp(t, -1, 1))         (the radius of colours removed whole)
//   out = (c.rgb, c.a smoothstep(r, r + 0.05, d))
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std140, binding = 0) uniform Removal { vec3 keyColour; float tolerance; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    float distanceToKey = length(colour.rgb - keyColour) / sqrt(3.0);
    float radius = 0.15 * (1.0 + clamp(tolerance, -1.0, 1.0));
    imageStore(outputTexture, gid, vec4(colour.rgb, colour.a * smoothstep(radius, radius + 0.05, distanceToKey)));
}
