#version 150 core
// Multiply: canvas and layer, each seen over white, multiplied; the alpha
// grows from the canvas's towards 1 by the layer's, and the white is taken
// back off to stay premultiplied.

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
    // Where the layer (masked, then scaled by the opacity) holds nothing the
    // canvas pixel is left alone.
    vec4 line = texture(u_lineTexture, v_lineCoord);
    if (line.a < 0.0001)
        discard;
    if (u_useSubLine) {
        float mask = texture(u_subLineTexture, v_lineCoord).a;
        if (mask < 0.0001)
            discard;
        line *= mask;
    }
    line *= u_opacity;
    if (line.a < 0.0001)
        discard;
    vec4 bg = texture(u_bgTexture, v_bgCoord);
    float ra = mix(bg.a, 1.0, line.a);
    vec4 product = (1.0 - bg.a + bg) * (1.0 - line.a + line);
    fragColor = vec4(product.rgb - (1.0 - ra), ra);
}
