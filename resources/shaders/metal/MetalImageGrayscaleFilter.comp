#version 430
// Grey scale by the luminance weights of the colour matrices. With c the
// input pixel: l = 0.3 c.r + 0.59 c.g + 0.11 c.b, out = (l, l, l, c.a).
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    float luminance = dot(colour.rgb, vec3(0.3, 0.59, 0.11));
    imageStore(outputTexture, gid, vec4(vec3(luminance), colour.a));
}
