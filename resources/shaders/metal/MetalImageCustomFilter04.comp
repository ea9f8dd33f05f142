#version 430
// "Warm": a colour matrix, brightness and contrast, then a warmer picture. With c
// the input pixel, M the colour matrix (m[row][column], a colour as a row
// vector times M), b the brightness, k the contrast amount and i the
// intensity:
//   m.r  = c.r m00 + c.g m10 + c.b m20 + m30   (likewise g with column 1, b with column 2)
//   a    = clamp((clamp(m, 0, 1) - 0.5) (1 + k) + 0.5 + b, 0, 1)
//   s = clamp(a * (1.08, 1.0, 0.9), 0, 1)
//   look = mix(c.rgb, s, clamp(i, 0, 1))
//   out  = (look, c.a) where uv = (gid + 0.5) / size lies in the preview
//          rectangle (x <= u < x + w, y <= v < y + h, normalised, top left
//          origin), c elsewhere.
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
// Brightness at byte 0, contrast at byte 4, the matrix row by row from byte 16.
layout(std140, binding = 0) uniform Look { float brightness; float contrast; vec4 m[4]; };
layout(std140, binding = 1) uniform PreviewRect { vec4 previewRect; };
layout(std140, binding = 7) uniform Intensity { float intensity; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    vec3 c = colour.rgb;

    vec3 matrixed = c.r * m[0].rgb + c.g * m[1].rgb + c.b * m[2].rgb + m[3].rgb;
    vec3 adjusted = clamp((clamp(matrixed, 0.0, 1.0) - 0.5) * (1.0 + contrast) + 0.5 + brightness, 0.0, 1.0);
    vec3 finished = clamp(adjusted * vec3(1.08, 1.0, 0.9), 0.0, 1.0);
    vec3 look = mix(c, finished, clamp(intensity, 0.0, 1.0));

    vec2 uv = (vec2(gid) + 0.5) / vec2(size);
    bool inside = uv.x >= previewRect.x && uv.x < previewRect.x + previewRect.z &&
                  uv.y >= previewRect.y && uv.y < previewRect.y + previewRect.w;
    imageStore(outputTexture, gid, vec4(inside ? look : c, colour.a));
}
