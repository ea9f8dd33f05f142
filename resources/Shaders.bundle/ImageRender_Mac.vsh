#version 150 core
// One quad of the canvas renderer: its corner offset a_position.xy, mirrored by
// a_flip and turned by a_radian about a_center, in target pixels with y
// downwards (mirroring and turning as the line renderer's stamps do). The
// framebuffer keeps its rows bottom-up: y is flipped on the way out, and
// v_bgCoord is that framebuffer position in the background texture, which holds
// the canvas pixel for pixel from its lower left corner. The centre comes with
// each corner, so that many quads draw in one call.

in vec4 a_position;
in vec2 a_texCoord;
in vec2 a_center;

uniform vec2 a_flip;
uniform float a_radian;
uniform vec2 u_viewSize;
uniform vec2 u_bgTextureSize;

out vec2 v_lineCoord;
out vec2 v_bgCoord;

void main()
{
    vec2 corner = a_position.xy * a_flip;
    float c = cos(a_radian);
    float s = sin(a_radian);
    vec2 pixel = a_center + vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    vec2 framebuffer = vec2(pixel.x, u_viewSize.y - pixel.y);
    v_lineCoord = a_texCoord;
    v_bgCoord = framebuffer / u_bgTextureSize;
    gl_Position = vec4(framebuffer / u_viewSize * 2.0 - 1.0, 0.0, 1.0);
}
