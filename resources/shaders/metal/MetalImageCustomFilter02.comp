#version 430
// The second colour look: brightness, contrast and a colour matrix. For an
// output of W x H, with c the input sampled bilinearly (clamp to edge) at
// uv = ((x + 0.5) / W, (y + 0.5) / H) and m the matrix (16 floats row by row,
// m[row][column]):
//   v = (c.rgb - 0.5) * contrast + 0.5 + brightness
//   look.r = v.r m00 + v.g m10 + v.b m20 + m30
//   look.g = v.r m01 + v.g m11 + v.b m21 + m31
//   look.b = v.r m02 + v.g m12 + v.b m22 + m32
//   out.rgb = mix(c.rgb, clamp(look, 0, 1), intensity) where uv lies in the
//             preview rectangle (x <= u < x + w, y <= v < y + h, normalised,
//             top left origin), c.rgb elsewhere; out.a = c.a.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputImage;
layout(binding = 1) uniform sampler2D inputTexture1;
layout(std430, binding = 0) readonly buffer Look
{
    float brightness;
    float contrast;
    float unused[2];
    float colorMatrix[16];
};
layout(std430, binding = 1) readonly buffer PreviewRect { vec4 previewRect; };
layout(std430, binding = 7) readonly buffer Intensity { float intensity; };

bool insidePreviewRect(vec2 uv)
{
    return uv.x >= previewRect.x && uv.x < previewRect.x + previewRect.z &&
           uv.y >= previewRect.y && uv.y < previewRect.y + previewRect.w;
}

void main()
{
    ivec2 position = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(outputImage);
    if (position.x >= size.x || position.y >= size.y)
        return;
    vec2 uv = (vec2(position) + 0.5) / vec2(size);
    vec4 colour = texture(inputTexture1, uv);
    vec3 v = (colour.rgb - 0.5) * contrast + 0.5 + brightness;
    vec3 look = vec3(v.r * colorMatrix[0] + v.g * colorMatrix[4] + v.b * colorMatrix[8] + colorMatrix[12],
                     v.r * colorMatrix[1] + v.g * colorMatrix[5] + v.b * colorMatrix[9] + colorMatrix[13],
                     v.r * colorMatrix[2] + v.g * colorMatrix[6] + v.b * colorMatrix[10] + colorMatrix[14]);
    vec3 result = insidePreviewRect(uv) ? mix(colour.rgb, clamp(look, 0.0, 1.0), intensity) : colour.rgb;
    imageStore(outputImage, position, vec4(result, colour.a));
}
