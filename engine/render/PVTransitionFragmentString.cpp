#include "engine/render/PVTransitionFragmentString.h"

#include "engine/gl/QVVitrelMovie.h"
#include "engine/render/TransitionShaderPieces.h"

#include <algorithm>

namespace engine {

QString PVTransitionFragmentString::fragmentShaderStringForTransitionType(int type, bool isShaderGPUView)
{
    PVTransitionFragmentString generator;
    generator.isGPUViewShader = isShaderGPUView;
    const PVTransitionFragmentString& g = generator;
    switch (type) {
    case 1:
        return g.brightnessFragmentShaderString();
    case 2:
        return g.brightnessBlackFragmentShaderString();
    case 3:
        return g.alphaFragmentShaderString();
    case 4:
        return g.radialFragmentShaderString();
    case 5:
        return g.scrollLeftFragmentShaderString();
    case 6:
        return g.scrollRightFragmentShaderString();
    case 7:
        return g.motionBlurVFragmentShaderString();
    case 8:
        return g.motionBlurHFragmentShaderString();
    case 9:
        return g.gradientBlurFragmentShaderString();
    case 10:
        return g.circleFragmentShaderString();
    case 11:
        return g.sectorFragmentSharedString();
    case 12:
        return g.waterRippleFragmentShaderString();
    case 13:
        return g.rotateBlurFragmentShaderString();
    case 14:
    case 15:
    case 16:
    case 17:
        return g.blurryCrossFragmentShaderStringWithType(type);
    case 18:
    case 19:
    case 20:
    case 21:
        return g.blurryRollFragmentShaderStringWithType(type);
    case 22:
        return g.colMergeRippleFragmentShaderString();
    case 23:
        return g.colSplitFragmentShaderString();
    case 24:
        return g.colSplit2FragmentShaderString();
    case 25:
        return g.colWhiskFragmentShaderString();
    case 26:
        return g.crossWhiskFragmentShaderString();
    case 27:
        return g.crossShutter1FragmentShaderString();
    case 28:
        return g.crossShutter2FragmentShaderString();
    case 29:
        return g.gridZoomInFragmentShaderString();
    case 30:
        return g.gridZoomOutFragmentShaderString();
    case 31:
        return g.moveRectangle1FragmentShaderString();
    case 32:
        return g.moveRectangle2FragmentShaderString();
    case 33:
        return g.pinwheelFragmentShaderString();
    case 34:
        return g.linearWipeFragmentShaderString();
    case 35:
        return g.linearWipeDownFragmentShaderString();
    case 36:
        return g.linearWipeRightFragmentShaderString();
    case 37:
        return g.skewLeftMergeFragmentShaderString();
    case 38:
        return g.skewLeftSplitFragmentShaderString();
    case 39:
        return g.skewRightMergeFragmentShaderString();
    case 40:
        return g.skewRightSplitFragmentShaderString();
    case 41:
        return g.rowMergeFragmentSharderString();
    case 42:
        return g.rowSplitFragmentShaderString();
    case 43:
        return g.rowSplit2FragmentShaderString();
    case 44:
        return g.rowWhiskFragmentShaderString();
    case 45:
        return g.rollAnticlockwiseFragmentShaderString();
    case 46:
        return g.rollClockwiseFragmentShaderString();
    case 47:
    case 48:
        return g.evaporateFragmentShaderStringWithType(type);
    case 49:
        return g.polkaDatFragmentShaderString();
    default:
        return g.defaultFragmentShaderString();
    }
}

QString PVTransitionFragmentString::fragmentShaderHeader()
{
    return QStringLiteral(R"(uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform vec2 coordSize;
uniform vec2 scal;
uniform float aspectValue;
uniform int aspectCount;
uniform float blurRadius;
uniform float interfaceOrientation;
uniform vec4 bgColor;
uniform vec2 centerAspect;
uniform vec2 scaleAspect;
uniform int rotateImage;
uniform int isProcessImage;
uniform float rotate;
uniform float opacity;
uniform int isHorizontalMirror;
uniform int isVerticalMirror;
uniform int isEmptyTexture;
uniform int isOnlyShowBG;
varying vec2 textureCoordinate;
)") + readPicture() + sampleTextureColor() +
           mappingPosition() + readColorFromTexturesByRotated() + backgroundBlurRadius() +
           backgroundFillColor() + readPixels();
}

QString PVTransitionFragmentString::readPicture()
{
    return QStringLiteral(R"(vec4 readPicture(sampler2D picture, vec2 at){
    return texture2D(picture, at);
}
)");
}

QString PVTransitionFragmentString::readPlanarPicture()
{
    return QStringLiteral("uniform sampler2D inputImageTexture3;\n") + QVVitrelMovie::planeConversionFunction() +
           QStringLiteral(R"(vec4 readPicture(sampler2D luma, vec2 at){
    return rgbOfPlanes(texture2D(luma, at).r, texture2D(inputImageTexture2, at).r, texture2D(inputImageTexture3, at).r);
}
)");
}

QString PVTransitionFragmentString::planarFragmentShaderStringForTransitionType(int type)
{
    QString text = fragmentShaderStringForTransitionType(type, false);
    return text.replace(readPicture(), readPlanarPicture());
}

QString PVTransitionFragmentString::sampleTextureColor()
{
    return QStringLiteral(
        R"(vec4 sampleTextureColor(vec2 tCoord, vec2 size, int isHorizontalMirror, int isVerticalMirror, sampler2D imageTexture){
    vec2 w = tCoord / size;
    if (isHorizontalMirror == 1) w.x = 1.0 - w.x;
    if (isVerticalMirror == 0) w.y = 1.0 - w.y;
    return readPicture(imageTexture, w);
}
)");
}

QString PVTransitionFragmentString::mappingPosition()
{
    return QStringLiteral(R"(vec2 mappingPosition(vec4 frame, vec2 gid, vec2 outputSize, float rotate){
    vec2 frameCenter = frame.xy + frame.zw * 0.5;
    vec2 origin = (frameCenter - frame.zw * 0.5) * outputSize;
    if (abs(rotate) < 0.01) return gid - origin;
    vec2 size = frame.zw * outputSize;
    float cx = origin.x + size.x / 2.0;
    float cy = origin.y + size.y / 2.0;
    float s = sin(rotate);
    float k = cos(rotate);
    float constX = -cx * k + cy * s + cx;
    float constY = -cy * k - cx * s + cy;
    return vec2(-gid.y * s - k + constX + k * gid.x - origin.x, gid.y * k - s + constY + s * gid.x - origin.y);
}
)");
}

QString PVTransitionFragmentString::readColorFromTexturesByRotated()
{
    return QStringLiteral(
        R"(vec4 readColorFromTexturesByRotated(sampler2D inputImageTexture, float rotate, int isHorizontalMirror, int isVerticalMirror, vec2 gid, vec2 outputSize, vec4 imageFrame){
    if (abs(rotate) < 0.01) {
        vec2 pos = gid / outputSize;
        if (pos.x < imageFrame.x || pos.x > imageFrame.x + imageFrame.z || pos.y < imageFrame.y || pos.y > imageFrame.y + imageFrame.w) return vec4(0.0);
        return sampleTextureColor(pos - imageFrame.xy, imageFrame.zw, isHorizontalMirror, isVerticalMirror, inputImageTexture);
    }
    vec2 imageSize = imageFrame.zw * outputSize;
    vec2 position = mappingPosition(imageFrame, gid, outputSize, rotate);
    int px = int(position.x);
    int py = int(position.y);
    if (px < 0 || px > int(imageSize.x) || py < 0 || py > int(imageSize.y)) return vec4(0.0);
    vec4 sampled = sampleTextureColor(vec2(float(px), float(py)), imageSize, isHorizontalMirror, isVerticalMirror, inputImageTexture);
    if (sampled.a < 0.01) {
        float fx = position.x - float(px);
        float fy = position.y - float(py);
        vec4 c00 = sampled;
        vec4 c10 = sampleTextureColor(vec2(float(px + 1), float(py)), imageSize, isHorizontalMirror, isVerticalMirror, inputImageTexture);
        vec4 c01 = sampleTextureColor(vec2(float(px), float(py + 1)), imageSize, isHorizontalMirror, isVerticalMirror, inputImageTexture);
        vec4 c11 = sampleTextureColor(vec2(float(px + 1), float(py + 1)), imageSize, isHorizontalMirror, isVerticalMirror, inputImageTexture);
        return mix(mix(c00, c10, fx), mix(c01, c11, fx), fy);
    }
    return sampled;
}
)");
}

QString PVTransitionFragmentString::backgroundBlurRadius()
{
    return QStringLiteral(
        R"(vec4 backgroundBlurRadius(float blurRadius, sampler2D imageTexture, vec2 texCoord, vec2 coordSize){
    texCoord.y = 1.0 - texCoord.y;
    float range = blurRadius * 6.0;
    if (range == 0.0) return readPicture(imageTexture, texCoord);
    float q = range / 1.75;
    vec4 sum = vec4(0.0);
    for (float i = -range; i <= range; i += 2.5) {
        for (float j = -range; j <= range; j += 2.5) {
            float weight = 1.0 / (2.0 * 3.14159265 * q * q) * exp(-(j * j + i * i) / (2.0 * q * q)) * 9.0;
            vec2 at = texCoord + vec2(j / coordSize.x, i / coordSize.y);
            if (at.x < 0.0) at.x = -at.x;
            if (at.x > 1.0) at.x = 2.0 - at.x;
            if (at.y < 0.0) at.y = -at.y;
            if (at.y > 1.0) at.y = 2.0 - at.y;
            sum += readPicture(imageTexture, at) * weight;
        }
    }
    return sum;
}
)");
}

float PVTransitionFragmentString::boundedBlurRadius(float blurRadius)
{
    // The loop steps 2.5 texels over [-6r, 6r]: floor(4.8 r) + 1 samples a side.
    constexpr float kLargestRadius = 39.0f / 4.8f;
    if (!(blurRadius > 0.0f))
        return 0.0f;
    return std::min(blurRadius, kLargestRadius);
}

QString PVTransitionFragmentString::backgroundFillColor()
{
    return QStringLiteral(
        R"(vec4 backgroundFillColor(vec4 bgColor, float blurRadius, sampler2D imageTexture, vec2 texCoord, vec2 coordSize){
    if (blurRadius > 0.01) return backgroundBlurRadius(blurRadius, imageTexture, texCoord, coordSize);
    if (bgColor.a > 0.01) return bgColor;
    return vec4(0.0);
}
)");
}

QString PVTransitionFragmentString::readPixels()
{
    return QStringLiteral(
        R"(vec4 readPixels(sampler2D inputImageTexture, vec4 bgColor, float blurRadius, float opacity, float rotate, int isHorizontalMirror, int isVerticalMirror, vec2 gid, vec2 outputSize, vec4 imageFrame){
    vec4 color = readColorFromTexturesByRotated(inputImageTexture, rotate, isHorizontalMirror, isVerticalMirror, gid, outputSize, imageFrame);
    if (color.a < 0.01) color = backgroundFillColor(bgColor, blurRadius, inputImageTexture, gid / outputSize, outputSize);
    return color * (0.55 + opacity * 0.45);
}
)");
}

QString PVTransitionFragmentString::mappingTheRecentColor()
{
    return QStringLiteral(
        R"(vec4 mappingTheRecentColor(sampler2D imageTexture, vec2 gid, vec2 outputSize, float rotate, int isHorizontalMirror, int isVerticalMirror, vec4 imageFrame, int isAllowBeyond){
    if (abs(rotate) < 0.1) {
        vec2 pos = (gid / outputSize - imageFrame.xy) / imageFrame.zw;
        if (isAllowBeyond == 0 && (pos.x < 0.0 || pos.x > 1.0 || pos.y < 0.0 || pos.y > 1.0)) return vec4(0.0);
        return sampleTextureColor(pos, vec2(1.0, 1.0), isHorizontalMirror, isVerticalMirror, imageTexture);
    }
    vec2 imageSize = imageFrame.zw * outputSize;
    vec2 position = mappingPosition(imageFrame, gid, outputSize, rotate);
    if (position.x < 0.0 || position.y < 0.0 || position.x > imageSize.x || position.y > imageSize.y) return vec4(0.0);
    return sampleTextureColor(position, imageSize, isHorizontalMirror, isVerticalMirror, imageTexture);
}
)");
}

QString PVTransitionFragmentString::angleMethodString()
{
    return QStringLiteral(R"(float Angle(vec2 point){
    vec2 up = vec2(0.5, 0.0) - vec2(0.5, 0.5);
    vec2 d = point - vec2(0.5, 0.5);
    float n = 0.5 * length(d);
    if (n <= 0.000001) return -100.0;
    float turn = acos(clamp(dot(up, d) / n, -1.0, 1.0));
    if (point.x > 0.5) return 2.0 * 3.14159265 - turn;
    return turn;
}
)");
}

QString PVTransitionFragmentString::isInsideTriangle()
{
    return QStringLiteral(R"(float crossProduct(vec2 p1, vec2 p2){
    return p1.x * p2.y - p1.y * p2.x;
}
bool isInsideTriAngle(vec2 p, vec2 p1, vec2 p2, vec2 p3){
    vec2 u = p1 - p;
    vec2 v = p2 - p;
    vec2 w = p3 - p;
    float t1 = crossProduct(u, v);
    float t2 = crossProduct(v, w);
    float t3 = crossProduct(w, u);
    return t1 * t2 >= 0.0 && t1 * t3 > 0.0;
}
)");
}

QString PVTransitionFragmentString::intersert()
{
    return QStringLiteral(R"(vec2 intersert(vec2 p1, vec2 p2, vec2 p3, vec2 p4){
    float a1 = p2.y - p1.y;
    float b1 = p1.x - p2.x;
    float c1 = p1.x * p2.y - p2.x * p1.y;
    float a2 = p4.y - p3.y;
    float b2 = p3.x - p4.x;
    float c2 = p3.x * p4.y - p4.x * p3.y;
    float det = a1 * b2 - a2 * b1;
    if (det == 0.0) return vec2(0.0, 0.0);
    return vec2((c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det);
}
)");
}

QString PVTransitionFragmentString::motionBlurCodeWithStep(QPointF step)
{
    return QString::asprintf("    vec2 step = vec2(%0.2f, %0.2f)/coordSize;\n", step.x(), step.y()) +
           transitionTriangleBlur(
               QStringLiteral("aspectValue"), QStringLiteral("aspectCount"),
               QStringLiteral("mappingTheRecentColor(inputImageTexture, (pos + t) * coordSize, coordSize, "
                              "rotate, isHorizontalMirror, isVerticalMirror, imageFrame, 1)"),
               QStringLiteral("mappingTheRecentColor(inputImageTexture, (pos - t) * coordSize, coordSize, "
                              "rotate, isHorizontalMirror, isVerticalMirror, imageFrame, 1)"));
}

QString PVTransitionFragmentString::gidParameterString() const
{
    return isGPUViewShader
               ? QStringLiteral("    vec2 gid = gl_FragCoord.xy;\n")
               : QStringLiteral(
                     "    vec2 gid = vec2(textureCoordinate.x, 1.0 - textureCoordinate.y) * coordSize;\n");
}

QString PVTransitionFragmentString::textureSampleStringWithIsFillBG(bool isFillBG) const
{
    const QString position =
        isGPUViewShader
            ? QStringLiteral("    vec2 pos = gl_FragCoord.xy / coordSize;\n")
            : QStringLiteral("    vec2 pos = vec2(textureCoordinate.x, 1.0 - textureCoordinate.y);\n");
    const QString frame =
        isGPUViewShader
            ? QStringLiteral("        scale = scal * scaleAspect; imageFrame = vec4(centerAspect, scale);\n")
            : QStringLiteral("        imageFrame = vec4(centerAspect, scaleAspect);\n");
    const QString sampling =
        isFillBG
            ? QStringLiteral("        color = readPixels(inputImageTexture, bgColor, blurRadius, opacity, "
                             "rotate, isHorizontalMirror, isVerticalMirror, gid, coordSize, imageFrame);\n")
            : QStringLiteral("        color = readColorFromTexturesByRotated(inputImageTexture, rotate, "
                             "isHorizontalMirror, isVerticalMirror, gid, coordSize, imageFrame);\n");
    return gidParameterString() + position + QStringLiteral(R"(    vec4 color = vec4(0.0);
    vec2 scale = vec2(1.0, 1.0);
    vec4 imageFrame = vec4(0.0);
    if (isOnlyShowBG == 1) {
        if (blurRadius > 0.0) color = backgroundBlurRadius(blurRadius, inputImageTexture, pos, coordSize);
        else if (bgColor.a > 0.0) color = bgColor;
        else color = vec4(0.0);
    } else if (isEmptyTexture == 1) {
        color = bgColor;
    } else {
)") + frame +
           sampling + QStringLiteral("    }\n");
}

QString PVTransitionFragmentString::assembled(int extras, Prologue prologue, const QString& body) const
{
    QString text = fragmentShaderHeader();
    if (extras & WithAngle)
        text += angleMethodString();
    if (extras & WithMappingTheRecentColor)
        text += mappingTheRecentColor();
    if (extras & WithTriangle)
        text += isInsideTriangle();
    if (extras & WithIntersert)
        text += intersert();
    text += QStringLiteral("void main(){\n");
    if (prologue == Prologue::Own)
        text += gidParameterString();
    else
        text += textureSampleStringWithIsFillBG(prologue == Prologue::Filled);
    return text + body;
}

} // namespace engine
