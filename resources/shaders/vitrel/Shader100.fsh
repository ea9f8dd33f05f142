// Alpha crop: the picture inside the crop rectangle stays, everything else
// becomes transparent black. `cropRect` is (x, y, width, height), normalised
// to the picture with the origin at its top left; a point is inside when
// x <= u < x + width and y <= v < y + height.
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec4 cropRect;

void main()
{
    vec2 from = cropRect.xy;
    vec2 to = cropRect.xy + cropRect.zw;
    bool inside = all(greaterThanEqual(textureCoordinate, from)) && all(lessThan(textureCoordinate, to));
    gl_FragColor = inside ? texture2D(inputImageTexture, textureCoordinate) : vec4(0.0);
}
