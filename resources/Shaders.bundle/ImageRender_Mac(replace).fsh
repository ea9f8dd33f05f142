#version 150 core
// Replace: the layer (masked and scaled by the opacity) takes the canvas
// pixel's place; where the mask is empty the canvas stays as it is.

in vec2 v_lineCoord;

uniform sampler2D u_lineTexture;
uniform sampler2D u_subLineTexture;
uniform bool u_useSubLine;
uniform float u_opacity;

out vec4 fragColor;

void main()
{
    vec4 line = texture(u_lineTexture, v_lineCoord);
    if (u_useSubLine) {
        float mask = texture(u_subLineTexture, v_lineCoord).a;
        if (mask < 0.001)
            discard;
        line *= mask;
    }
    fragColor = line * u_opacity;
}
