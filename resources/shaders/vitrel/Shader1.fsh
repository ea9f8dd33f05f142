// "Water": a warm tone, as the compute path's look of the same type.
//   out.rgb = clamp((1.08 r + 0.03, 1.02 g + 0.01, 0.88 b), 0, 1), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    vec3 look = vec3(1.08 * colour.r + 0.03, 1.02 * colour.g + 0.01, 0.88 * colour.b);
    gl_FragColor = vec4(clamp(look, 0.0, 1.0), colour.a);
}
