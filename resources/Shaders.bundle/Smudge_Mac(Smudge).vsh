#version 150 core
// A smudge stamp, placed as a line stamp: the unit square scaled to half width
// a_pointSize and half height a_pointSize * u_roundness, mirrored by a_flip,
// turned by a_radian and set at a_center, in buffer pixels with y downwards.
// a_bgCoord says where the paint it picks up lies in the background texture.

in vec4 a_position;
in vec2 a_texCoord;
in vec2 a_bgCoord;

uniform vec2 a_center;
uniform float a_pointSize;
uniform vec2 a_flip;
uniform float a_radian;
uniform vec2 u_viewSize;
uniform float u_roundness;

out vec2 v_texCoord;
out vec2 v_bgCoord;

void main()
{
    vec2 corner = a_position.xy * vec2(a_pointSize, a_pointSize * u_roundness) * a_flip;
    float c = cos(a_radian);
    float s = sin(a_radian);
    vec2 pixel = a_center + vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    v_texCoord = a_texCoord;
    v_bgCoord = a_bgCoord;
    gl_Position = vec4(pixel.x / u_viewSize.x * 2.0 - 1.0, 1.0 - pixel.y / u_viewSize.y * 2.0, 0.0, 1.0);
}
