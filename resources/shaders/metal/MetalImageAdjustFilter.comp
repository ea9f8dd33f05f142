#version 430
// A colour matrix over the picture. With c the input pixel and M the matrix
// (m[row][column], a colour as a row vector times M):
//   out.r = clamp(c.r m00 + c.g m10 + c.b m20 + m30, 0, 1)   (likewise g with column 1, b with column 2)
//   out.a = c.a
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std140, binding = 0) uniform Matrix { vec4 m[4]; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    vec3 c = colour.rgb;
    vec3 adjusted = c.r * m[0].rgb + c.g * m[1].rgb + c.b * m[2].rgb + m[3].rgb;
    imageStore(outputTexture, gid, vec4(clamp(adjusted, 0.0, 1.0), colour.a));
}
