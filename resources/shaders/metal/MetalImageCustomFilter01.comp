#version 430
// The first colour look, a warm tone. For an output of W x H, with c the
// input sampled bilinearly (clamp to edge) at uv = ((x + 0.5) / W, (y + 0.5) / H):
//   look = clamp((1.08 c.r + 0.03, 1.02 c.g + 0.01, 0.88 c.b), 0, 1)
//   out.rgb = mix(c.rgb, look, intensity) where uv lies in the preview
//             rectangle (x <= u < x + w, y <= v < y + h, normalised, top left
//             origin), c.rgb elsewhere; out.a = c.a.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputImage;
layout(binding = 1) uniform sampler2D inputTexture1;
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
    vec3 look = clamp(vec3(1.08 * colour.r + 0.03, 1.02 * colour.g + 0.01, 0.88 * colour.b), 0.0, 1.0);
    vec3 result = insidePreviewRect(uv) ? mix(colour.rgb, look, intensity) : colour.rgb;
    imageStore(outputImage, position, vec4(result, colour.a));
}
