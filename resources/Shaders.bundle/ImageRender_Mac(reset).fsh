#version 150 core
// Reset: the canvas as it stood before the stroke, whatever the layers hold.

in vec2 v_bgCoord;

uniform sampler2D u_bgTexture;

out vec4 fragColor;

void main()
{
    fragColor = texture(u_bgTexture, v_bgCoord);
}
