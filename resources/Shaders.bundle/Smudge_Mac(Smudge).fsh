#version 150 core
// The brush carries paint picked up from under the previous stamp and lays it
// down here, premultiplied, through the tip:
// - u_loadQuantity: how much of the carried paint is picked-up canvas; the rest
//   is the brush colour (1 smears the canvas alone);
// - u_mixQuantity: how strongly the carried paint covers what lies here
//   (0 leaves the layer as it is);
// - u_moistQuantity: a wetter brush thins its paint towards the tip's soft edge.
// u_flow scales the cover like the line brush's flow.

in vec2 v_texCoord;
in vec2 v_bgCoord;

uniform sampler2D u_brushTexture;
uniform sampler2D u_bgTexture;
uniform vec4 a_color;
uniform float u_flow;
uniform float u_moistQuantity;
uniform float u_loadQuantity;
uniform float u_mixQuantity;

out vec4 fragColor;

void main()
{
    float tip = texture(u_brushTexture, v_texCoord).a;
    vec4 picked = texture(u_bgTexture, v_bgCoord);
    vec4 paint = mix(vec4(a_color.rgb, 1.0), picked, u_loadQuantity);
    float cover = tip * u_flow * u_mixQuantity * (1.0 - u_moistQuantity * (1.0 - tip));
    fragColor = paint * cover;
}
