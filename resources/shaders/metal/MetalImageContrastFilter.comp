#version 430
// Contrast around middle grey. With k the contrast and c the input pixel:
//   out.rgb = clamp((c.rgb - 0.5) * k + 0.5, 0, 1), out.a = c.a
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std430, binding = 0) readonly buffer Contrast { float contrast; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    imageStore(outputTexture, gid, vec4(clamp((colour.rgb - 0.5) * contrast + 0.5, 0.0, 1.0), colour.a));
}
