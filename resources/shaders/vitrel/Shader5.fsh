// "Forest": faded colours with lifted blacks, as the compute path's look of
// the same type finishes.
//   out.rgb = c 0.85 + 0.1, alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(clamp(colour.rgb, 0.0, 1.0) * 0.85 + 0.1, colour.a);
}
