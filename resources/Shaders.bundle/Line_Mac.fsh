#version 150 core
// A stamp lays its colour with the tip's alpha times its flow (both from the
// vertex stage), as premultiplied colour. The mask, when used, repeats over the
// canvas in tiles of u_maskSize pixels and scales the alpha by its own.

in vec2 v_texCoord;
in vec2 v_pixel;
flat in vec3 v_color;
flat in float v_flow;

uniform sampler2D u_brushTexture;

uniform int u_useMask;
uniform sampler2D u_maskTexture;
uniform vec2 u_maskSize;
uniform vec4 u_maskBaseCoord;

out vec4 fragColor;

void main()
{
    float alpha = texture(u_brushTexture, v_texCoord).a * v_flow;
    if (u_useMask != 0) {
        vec2 tile = fract(v_pixel / u_maskSize);
        vec2 coord = u_maskBaseCoord.xy + vec2(tile.x, 1.0 - tile.y) * u_maskBaseCoord.zw;
        alpha *= texture(u_maskTexture, coord).a;
    }
    fragColor = vec4(v_color * alpha, alpha);
}
