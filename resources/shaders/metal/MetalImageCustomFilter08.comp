#version 430
// "Sky": a colour matrix, brightness and contrast, then cooler shadows. With
// c the input pixel, M the colour matrix (m[row][column], a colour as a row
// vector times M), b the brightness, k the contrast amount and i the
// intensity:
//   m.r  = c.r m00 + c.g m10 + c.b m20 + m30   (likewise g with column 1, b with column 2)
//   a    = clamp((clamp(m, 0, 1) - 0.5) (1 + k) + 0.5 + b, 0, 1)
//   s    = clamp(a + (-0.02, 0.01, 0.05) (1 - (0.3 a.r + 0.59 a.g + 0.11 a.b)), 0, 1)
//   look = mix(c.rgb, s, clamp(i, 0, 1))
//   out  = (look, c.a) where uv = (gid + 0.5) / size lies in the preview
//          rectangle (x <= u < x + w, y <= v < y + h, normalised, top left
//          origin; the whole picture when no rectangle is bound), c elsewhere.
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
// Brightness at byte 0, contrast at byte 4, the matrix row by row from byte 16.
layout(std430, binding = 0) readonly buffer Look { float brightness; float contrast; vec2 unused; float m[16]; };
layout(std430, binding = 1) readonly buffer PreviewRect { float previewRect[]; };
layout(std430, binding = 7) readonly buffer Intensity { float intensity; };

bool insidePreviewRect(ivec2 gid, ivec2 size)
{
    if (previewRect.length() < 4)
        return true;
    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    return uv.x >= previewRect[0] && uv.x < previewRect[0] + previewRect[2] &&
           uv.y >= previewRect[1] && uv.y < previewRect[1] + previewRect[3];
}

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    vec3 c = colour.rgb;

    vec3 matrixed = vec3(c.r * m[0] + c.g * m[4] + c.b * m[8] + m[12],
                         c.r * m[1] + c.g * m[5] + c.b * m[9] + m[13],
                         c.r * m[2] + c.g * m[6] + c.b * m[10] + m[14]);
    vec3 adjusted = clamp((clamp(matrixed, 0.0, 1.0) - 0.5) * (1.0 + contrast) + 0.5 + brightness, 0.0, 1.0);
    float luminance = dot(adjusted, vec3(0.3, 0.59, 0.11));
    vec3 sky = clamp(adjusted + vec3(-0.02, 0.01, 0.05) * (1.0 - luminance), 0.0, 1.0);
    vec3 look = mix(c, sky, clamp(intensity, 0.0, 1.0));

    imageStore(outputTexture, gid, vec4(insidePreviewRect(gid, size) ? look : c, colour.a));
}
