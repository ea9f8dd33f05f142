#version 430
// White balance. t = the mapped temperature (0 is neutral, below 0 cooler,
// above 0 warmer), k = the tint / 100 (above 0 towards magenta, below 0
// towards green); with c the input pixel:
//   out.r = clamp(c.r * (1 + 0.5 t), 0, 1)
//   out.g = clamp(c.g * (1 - 0.5 k), 0, 1)
//   out.b = clamp(c.b * (1 - 0.5 t), 0, 1)
//   out.a = c.a
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std140, binding = 0) uniform Temperature { float temperature; };
layout(std140, binding = 1) uniform Tint { float tint; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    vec3 gain = vec3(1.0 + 0.5 * temperature, 1.0 - 0.5 * tint, 1.0 - 0.5 * temperature);
    imageStore(outputTexture, gid, vec4(clamp(colour.rgb * gain, 0.0, 1.0), colour.a));
}
