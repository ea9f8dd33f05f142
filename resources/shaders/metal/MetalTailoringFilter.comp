#version 430
// Crops a clip's picture, turns it by the rotation and scales it into the output, masked.
//
// Buffers: 0 the crop rectangle (x, y, w, h) in normalised input coordinates; 1 the auto-fit flag
// (one byte); 2 the orientation code (the rotation already carries it); 3 the rotation t in
// radians. Texture 1 is the Wi x Hi input, texture 4 the mask (optional), texture 0 the W x H
// output. Every sample is bilinear at normalised coordinates, clamped to the edge.
//
// The cropped part, cw = w * Wi by ch = h * Hi input pixels with its top left at
// (x0, y0) = (x * Wi, y * Hi), is turned on screen clockwise by -t. Its bounding box
// bw = |cw cos t| + |ch sin t|, bh = |cw sin t| + |ch cos t| is scaled about the output's centre by
// sx = sy = min(W / bw, H / bh) with auto fit (transparent bars), else by sx = W / bw, sy = H / bh.
// For the output pixel centre p = (px + 0.5, py + 0.5):
//   u = ((p.x - W / 2) / sx, (p.y - H / 2) / sy)
//   q = (u.x cos t - u.y sin t, u.x sin t + u.y cos t)          offset from the cropped part's centre
//   c = input at ((x0 + cw / 2 + q.x) / Wi, (y0 + ch / 2 + q.y) / Hi)
//   k = clamp((cw / 2 - |q.x|) kx + 0.5, 0, 1) * clamp((ch / 2 - |q.y|) ky + 0.5, 0, 1)
//       kx = |(sx cos t, sy sin t)|, ky = |(sx sin t, sy cos t)|: one input pixel in output pixels
//   m = mask alpha at (p.x / W, p.y / H); without a mask m = 1
//   out = (c.rgb * k, c.a * k * m)
// An empty crop gives transparent black.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(binding = 4) uniform sampler2D maskTexture;

layout(std140, binding = 0) uniform CropRect { vec4 cropRect; };
layout(std140, binding = 1) uniform AutoFit { uint autoFitWord; };
layout(std140, binding = 3) uniform Rotation { float rotation; };

void main()
{
    const ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    const ivec2 outSize = imageSize(outputTexture);
    if (pixel.x >= outSize.x || pixel.y >= outSize.y)
        return;

    const vec2 inSize = vec2(textureSize(inputTexture, 0));
    const vec2 cropOrigin = cropRect.xy * inSize;
    const vec2 cropSize = cropRect.zw * inSize;
    const float c = cos(rotation);
    const float s = sin(rotation);
    const vec2 box = vec2(abs(cropSize.x * c) + abs(cropSize.y * s), abs(cropSize.x * s) + abs(cropSize.y * c));
    if (box.x <= 0.0 || box.y <= 0.0) {
        imageStore(outputTexture, pixel, vec4(0.0));
        return;
    }

    const vec2 extent = vec2(outSize);
    vec2 scale = extent / box;
    if ((autoFitWord & 0xFFu) != 0u)
        scale = vec2(min(scale.x, scale.y));

    const vec2 p = vec2(pixel) + 0.5;
    const vec2 u = (p - extent * 0.5) / scale;
    const vec2 q = vec2(u.x * c - u.y * s, u.x * s + u.y * c);
    const vec4 colour = texture(inputTexture, (cropOrigin + cropSize * 0.5 + q) / inSize);

    const float kx = length(vec2(scale.x * c, scale.y * s));
    const float ky = length(vec2(scale.x * s, scale.y * c));
    const float coverage = clamp((cropSize.x * 0.5 - abs(q.x)) * kx + 0.5, 0.0, 1.0)
        * clamp((cropSize.y * 0.5 - abs(q.y)) * ky + 0.5, 0.0, 1.0);
    const float mask = textureSize(maskTexture, 0).x > 0 ? texture(maskTexture, p / extent).a : 1.0;
    imageStore(outputTexture, pixel, vec4(colour.rgb * coverage, colour.a * coverage * mask));
}
