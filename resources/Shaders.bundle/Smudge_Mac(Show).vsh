#version 150 core
// A plain copy quad: a_position holds the corner's offset from a_center in
// buffer pixels, its y counted upwards like the framebuffer's rows that
// a_texCoord addresses, so the copy lands exactly over its source.

in vec4 a_position;
in vec2 a_texCoord;

uniform vec2 a_center;
uniform vec2 u_viewSize;

out vec2 v_texCoord;

void main()
{
    vec2 pixel = a_center + vec2(a_position.x, -a_position.y);
    v_texCoord = a_texCoord;
    gl_Position = vec4(pixel.x / u_viewSize.x * 2.0 - 1.0, 1.0 - pixel.y / u_viewSize.y * 2.0, 0.0, 1.0);
}
