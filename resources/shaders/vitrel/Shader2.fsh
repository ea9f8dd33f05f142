// "Classic": the chain before this lifts and flattens the picture; half an
// S-curve gives it back its depth.
//   out.rgb = mix(c, c c (3 - 2 c), 0.5), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    vec3 c = clamp(colour.rgb, 0.0, 1.0);
    gl_FragColor = vec4(mix(c, c * c * (3.0 - 2.0 * c), 0.5), colour.a);
}
