#version 150 core
// One brush stamp: the unit square scaled to half width a_pointSize and half
// height a_pointSize * u_roundness, mirrored by a_flip, turned by a_radian about
// its centre and placed at a_center, all in buffer pixels with y downwards.
// The framebuffer keeps its rows bottom-up, so y is flipped on the way out.

in vec4 a_position;
in vec2 a_texCoord;

uniform vec2 a_center;
uniform float a_pointSize;
uniform vec2 a_flip;
uniform float a_radian;
uniform vec2 u_viewSize;
uniform float u_roundness;

out vec2 v_texCoord;
out vec2 v_pixel;

void main()
{
    vec2 corner = a_position.xy * vec2(a_pointSize, a_pointSize * u_roundness) * a_flip;
    float c = cos(a_radian);
    float s = sin(a_radian);
    vec2 pixel = a_center + vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    v_pixel = pixel;
    v_texCoord = a_texCoord;
    gl_Position = vec4(pixel.x / u_viewSize.x * 2.0 - 1.0, 1.0 - pixel.y / u_viewSize.y * 2.0, 0.0, 1.0);
}
