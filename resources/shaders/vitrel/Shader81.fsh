// "Sky", first step: cooler shadows, as the compute path's look of the same
// type finishes.
//   l = 0.3 r + 0.59 g + 0.11 b
//   out.rgb = clamp(c + (-0.02, 0.01, 0.05) (1 - l), 0, 1), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float luminance = dot(colour.rgb, vec3(0.3, 0.59, 0.11));
    gl_FragColor = vec4(clamp(colour.rgb + vec3(-0.02, 0.01, 0.05) * (1.0 - luminance), 0.0, 1.0), colour.a);
}
