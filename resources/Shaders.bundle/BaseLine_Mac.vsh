#version 150 core
// One flat square per point: the unit square scaled to side a_pointSize and
// placed at a_center, in buffer pixels with y downwards. The framebuffer keeps
// its rows bottom-up, so y is flipped on the way out.

in vec4 a_position;

uniform vec2 a_center;
uniform float a_pointSize;
uniform vec2 u_viewSize;

void main()
{
    vec2 pixel = a_center + a_position.xy * (a_pointSize * 0.5);
    gl_Position = vec4(pixel.x / u_viewSize.x * 2.0 - 1.0, 1.0 - pixel.y / u_viewSize.y * 2.0, 0.0, 1.0);
}
