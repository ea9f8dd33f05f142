#version 150 core
// A stamp lays the brush colour with the tip's alpha times the flow, as
// premultiplied colour. The mask, when used, repeats over the canvas in tiles of
// u_maskSize pixels and scales the alpha by its own. With u_colorful the stamp's
// hue, saturation and brightness move by up to their tingles, driven by the
// copy's random number u_rand.

in vec2 v_texCoord;
in vec2 v_pixel;

uniform sampler2D u_brushTexture;
uniform vec4 a_color;
uniform float u_flow;

uniform int u_useMask;
uniform sampler2D u_maskTexture;
uniform vec2 u_maskSize;
uniform vec4 u_maskBaseCoord;

uniform int u_colorful;
uniform float u_rand;
uniform float u_hueTingle;
uniform float u_saturationTingle;
uniform float u_brightnessTingle;

out vec4 fragColor;

vec3 toHsv(vec3 c)
{
    float hi = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float d = hi - lo;
    if (d <= 0.0)
        return vec3(0.0, 0.0, hi);
    float h;
    if (hi == c.r)
        h = mod((c.g - c.b) / d, 6.0);
    else if (hi == c.g)
        h = (c.b - c.r) / d + 2.0;
    else
        h = (c.r - c.g) / d + 4.0;
    return vec3(h / 6.0, d / hi, hi);
}

vec3 toRgb(vec3 c)
{
    vec3 k = mod(vec3(5.0, 3.0, 1.0) + c.x * 6.0, 6.0);
    return c.z - c.z * c.y * clamp(min(k, 4.0 - k), 0.0, 1.0);
}

vec3 varied(vec3 colour)
{
    // Three numbers from the one random number of the copy.
    vec3 r = fract(vec3(u_rand, u_rand * 7.13 + 0.37, u_rand * 13.7 + 0.71));
    vec3 hsv = toHsv(colour);
    hsv.x = fract(hsv.x + (r.x - 0.5) * u_hueTingle);
    hsv.y = clamp(hsv.y + (r.y - hsv.y) * u_saturationTingle, 0.0, 1.0);
    hsv.z = clamp(hsv.z + (r.z - hsv.z) * u_brightnessTingle, 0.0, 1.0);
    return toRgb(hsv);
}

void main()
{
    float alpha = texture(u_brushTexture, v_texCoord).a * u_flow;
    if (u_useMask != 0) {
        vec2 tile = fract(v_pixel / u_maskSize);
        vec2 coord = u_maskBaseCoord.xy + vec2(tile.x, 1.0 - tile.y) * u_maskBaseCoord.zw;
        alpha *= texture(u_maskTexture, coord).a;
    }
    vec3 colour = u_colorful != 0 ? varied(a_color.rgb) : a_color.rgb;
    fragColor = vec4(colour * alpha, alpha);
}
