// "Gold": an old golden-brown print, as the compute path's look of the same
// type finishes.
//   out.rgb = clamp((0.3 r + 0.59 g + 0.11 b) (1.07, 0.74, 0.43), 0, 1), alpha kept
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main()
{
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float luminance = dot(colour.rgb, vec3(0.3, 0.59, 0.11));
    gl_FragColor = vec4(clamp(luminance * vec3(1.07, 0.74, 0.43), 0.0, 1.0), colour.a);
}
