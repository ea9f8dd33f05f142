// "Sky", second step: what is already blue turns a deeper blue; other
// colours stay.
//   d = clamp(b - max(r, g), 0, 1)
//   out.rgb = clamp(c + (-0.1, -0.02, 0.08) d, 0, 1), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float blueness = clamp(colour.b - max(colour.r, colour.g), 0.0, 1.0);
    gl_FragColor = vec4(clamp(colour.rgb + vec3(-0.1, -0.02, 0.08) * blueness, 0.0, 1.0), colour.a);
}
