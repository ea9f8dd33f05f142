// "Vintage": the grey picture before this turns warm, as the compute path's
// look of the same type finishes.
//   out.rgb = clamp(c * (1.08, 1.0, 0.9), 0, 1), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(clamp(colour.rgb * vec3(1.08, 1.0, 0.9), 0.0, 1.0), colour.a);
}
