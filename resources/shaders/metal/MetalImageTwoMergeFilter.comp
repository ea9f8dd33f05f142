#version 430
// Lays the second input over the first by the second input's alpha. Both
// inputs are sampled bilinearly (clamp to edge) at the output pixel's
// normalised centre p = ((x + 0.5) / W, (y + 0.5) / H):
//   a = input 1 at p, b = input 2 at p
//   out = (a.rgb + (b.rgb - a.rgb) b.a, a.a)   when the second input is bound
//   out = a                                    otherwise
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D baseTexture;
layout(binding = 2) uniform sampler2D overlayTexture;
layout(std140, binding = 0) uniform Overlay { int hasOverlay; };

void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(outputTexture);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 p = (vec2(gid) + 0.5) / vec2(size);
    vec4 base = texture(baseTexture, p);
    if (hasOverlay != 0) {
        vec4 overlay = texture(overlayTexture, p);
        base.rgb = mix(base.rgb, overlay.rgb, overlay.a);
    }
    imageStore(outputTexture, gid, base);
}
