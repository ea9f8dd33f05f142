#version 150 core
// One corner of a brush stamp: the unit square scaled to half width
// a_pointSize and half height a_pointSize * u_roundness, mirrored by a_flip,
// turned by a_radian about its centre and placed at a_center, all in buffer
// pixels with y downwards. The framebuffer keeps its rows bottom-up, so y is
// flipped on the way out. The stamp's colour is a_color; with u_colorful its
// hue, saturation and brightness move by up to their tingles, driven by the
// copy's random number u_rand. It is the same over the whole stamp, so it is
// worked out here. Every value of the stamp comes with each of its corners,
// so that many stamps draw in one call; u_flow passes on to the fragments.

in vec4 a_position;
in vec2 a_texCoord;
in vec2 a_center;
in float a_pointSize;
in vec2 a_flip;
in float a_radian;
in float u_roundness;
in vec4 a_color;
in float u_rand;
in float u_flow;

uniform vec2 u_viewSize;
uniform int u_colorful;
uniform float u_hueTingle;
uniform float u_saturationTingle;
uniform float u_brightnessTingle;

out vec2 v_texCoord;
out vec2 v_pixel;
flat out vec3 v_color;
flat out float v_flow;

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
    vec2 corner = a_position.xy * vec2(a_pointSize, a_pointSize * u_roundness) * a_flip;
    float c = cos(a_radian);
    float s = sin(a_radian);
    vec2 pixel = a_center + vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    v_pixel = pixel;
    v_texCoord = a_texCoord;
    v_color = u_colorful != 0 ? varied(a_color.rgb) : a_color.rgb;
    v_flow = u_flow;
    gl_Position = vec4(pixel.x / u_viewSize.x * 2.0 - 1.0, 1.0 - pixel.y / u_viewSize.y * 2.0, 0.0, 1.0);
}
