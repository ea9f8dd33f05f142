// "Sand": strong colours on an S-curve, as the compute path's look of the
// same type finishes.
//   out.rgb = c c (3 - 2 c), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    vec3 c = clamp(colour.rgb, 0.0, 1.0);
    gl_FragColor = vec4(c * c * (3.0 - 2.0 * c), colour.a);
}
