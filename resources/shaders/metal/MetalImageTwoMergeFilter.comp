#version 430
// Lays the second input over the first by the second input's alpha. Both
// inputs are sampled bilinearly (clamp to edge) at the output pixel's
// normalised centre p = ((x + 0.5) / W, (y + 0.5) / H):
//   a = input 1 at p, b = input 2 at p
//   out = (a.rgb + (b.rgb - a.rgb) b.a, a.a)   when the second input is bound
//   out = b + a (1 - b.a)                      the same, both premultiplied
//   out = a                                    otherwise
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D baseTexture;
layout(binding = 2) uniform sampler2D overlayTexture;
// 0 no second input, 1 the second input, 2 the second input premultiplied;
// a node may build the kernel for one of them (OVERLAY_MODE), which leaves
// the others out.
#ifdef OVERLAY_MODE
const int hasOverlay = OVERLAY_MODE;
#else
layout(std140, binding = 0) uniform Overlay { int hasOverlay; };
#endif

// With inputs of the output's size (INPUTS_FILL_OUTPUT) p is a texel's
// centre, where bilinear sampling gives that texel: it is read as it is.
vec4 inputAt(sampler2D picture, ivec2 gid, vec2 p)
{
#ifdef INPUTS_FILL_OUTPUT
    return texelFetch(picture, gid, 0);
#else
    return texture(picture, p);
#endif
}

void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(outputTexture);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 p = (vec2(gid) + 0.5) / vec2(size);
    vec4 base = inputAt(baseTexture, gid, p);
    if (hasOverlay == 1) {
        vec4 overlay = inputAt(overlayTexture, gid, p);
        base.rgb = mix(base.rgb, overlay.rgb, overlay.a);
    } else if (hasOverlay == 2) {
        vec4 overlay = inputAt(overlayTexture, gid, p);
        base = overlay + base * (1.0 - overlay.a);
    }
    imageStore(outputTexture, gid, base);
}
