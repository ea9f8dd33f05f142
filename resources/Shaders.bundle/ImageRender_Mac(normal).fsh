#version 150 core
// Normal: the layer (masked by the sub-line layer when asked, then scaled by
// the opacity) over the canvas as it stood before the stroke. Premultiplied.

in vec2 v_lineCoord;
in vec2 v_bgCoord;

uniform sampler2D u_bgTexture;
uniform sampler2D u_lineTexture;
uniform sampler2D u_subLineTexture;
uniform bool u_useSubLine;
uniform float u_opacity;

out vec4 fragColor;

void main()
{
    vec4 line = texture(u_lineTexture, v_lineCoord);
    if (u_useSubLine)
        line *= texture(u_subLineTexture, v_lineCoord).a;
    line *= u_opacity;
    vec4 bg = texture(u_bgTexture, v_bgCoord);
    fragColor = bg * (1.0 - line.a) + line;
}
