#version 150 core
// A stamp lays its colour with the tip's alpha times its flow (both from the
// vertex stage), as premultiplied colour. The renderer builds this text twice,
// once with LINE_MASK defined: a brush without a mask then pays nothing for
// it. The mask repeats over the canvas in tiles of u_maskSize pixels and
// scales the alpha by its own.

in vec2 v_texCoord;
in vec2 v_pixel;
flat in vec3 v_color;
flat in float v_flow;

uniform sampler2D u_brushTexture;

#ifdef LINE_MASK
uniform sampler2D u_maskTexture;
uniform vec2 u_maskSize;
uniform vec4 u_maskBaseCoord;
#endif

out vec4 fragColor;

void main()
{
    float alpha = texture(u_brushTexture, v_texCoord).a * v_flow;
#ifdef LINE_MASK
    vec2 tile = fract(v_pixel / u_maskSize);
    vec2 coord = u_maskBaseCoord.xy + vec2(tile.x, 1.0 - tile.y) * u_maskBaseCoord.zw;
    alpha *= texture(u_maskTexture, coord).a;
#endif
    fragColor = vec4(v_color * alpha, alpha);
}
