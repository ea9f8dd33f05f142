#version 430
// Lays the second input over the first by the mix factor and the second input's alpha.
//
// Buffer 0: the mix m (float). Textures 1 and 2 are the inputs, both sampled bilinearly at the
// output pixel's normalised centre p = ((x + 0.5) / W, (y + 0.5) / H), clamped to the edge:
//   a = input 1 at p, b = input 2 at p
//   out = (a.rgb + (b.rgb - a.rgb) * b.a * m, a.a)
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D firstTexture;
layout(binding = 2) uniform sampler2D secondTexture;

layout(std430, binding = 0) readonly buffer Mix { float mixFactor; };

void main()
{
    const ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    const ivec2 outSize = imageSize(outputTexture);
    if (pixel.x >= outSize.x || pixel.y >= outSize.y)
        return;

    const vec2 p = (vec2(pixel) + 0.5) / vec2(outSize);
    const vec4 a = texture(firstTexture, p);
    const vec4 b = texture(secondTexture, p);
    imageStore(outputTexture, pixel, vec4(a.rgb + (b.rgb - a.rgb) * (b.a * mixFactor), a.a));
}
