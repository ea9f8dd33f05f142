// "Grass": a cooler picture, as the compute path's look of the same type
// finishes.
//   out.rgb = clamp(c * (0.92, 1.0, 1.1), 0, 1), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(clamp(colour.rgb * vec3(0.92, 1.0, 1.1), 0.0, 1.0), colour.a);
}
