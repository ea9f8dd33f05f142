#version 430
// "B&W": a grey picture with its own brightness and contrast. With c the
// input pixel, b the brightness, k the contrast amount and i the intensity:
//   l    = 0.3 c.r + 0.59 c.g + 0.11 c.b
//   g    = clamp((l - 0.5) (1 + k) + 0.5 + b, 0, 1)
//   look = mix(c.rgb, (g, g, g), clamp(i, 0, 1))
//   out  = (look, c.a) where uv = (gid + 0.5) / size lies in the preview
//          rectangle (x <= u < x + w, y <= v < y + h, normalised, top left
//          origin; the whole picture when no rectangle is bound), c elsewhere.
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std430, binding = 0) readonly buffer Look { float brightness; float contrast; };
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

    float luminance = dot(colour.rgb, vec3(0.3, 0.59, 0.11));
    float grey = clamp((luminance - 0.5) * (1.0 + contrast) + 0.5 + brightness, 0.0, 1.0);
    vec3 look = mix(colour.rgb, vec3(grey), clamp(intensity, 0.0, 1.0));

    imageStore(outputTexture, gid, vec4(insidePreviewRect(gid, size) ? look : colour.rgb, colour.a));
}
