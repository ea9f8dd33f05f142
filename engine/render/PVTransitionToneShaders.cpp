#include "engine/render/PVTransitionFragmentString.h"

#include "engine/render/TransitionShaderPieces.h"

namespace engine {

namespace {

const QString kToneShaderEnd = QStringLiteral("    gl_FragColor = color;\n}\n");

// A sample of the picture at a normalised position.
QString toneShaderSample(const QString& position)
{
    return QStringLiteral("sampleTextureColor(%1, vec2(1.0, 1.0), isHorizontalMirror, isVerticalMirror, "
                          "inputImageTexture)")
        .arg(position);
}

QString toneShaderRecentColor(const QString& position)
{
    return QStringLiteral("mappingTheRecentColor(inputImageTexture, %1, coordSize, rotate, "
                          "isHorizontalMirror, isVerticalMirror, imageFrame, 1)")
        .arg(position);
}

// The prologue of the bodies that place the picture themselves: the
// background cases, then `position` and `imageSize` of the picture; where
// `outside` holds the background fills the pixel, else `inside` runs. The
// colour goes to `output`: `color`, written out at the end, or gl_FragColor.
QString toneShaderOwnPlacement(const QString& output, const QString& outside, const QString& inside)
{
    const bool viaColor = output == QStringLiteral("color");
    return QStringLiteral("    vec2 pos = gid / coordSize;\n") +
           (viaColor ? QStringLiteral("    vec4 color = vec4(0.0);\n") : QString()) +
           QStringLiteral(R"(    if (isOnlyShowBG == 1) {
        if (blurRadius > 0.0) %1 = backgroundBlurRadius(blurRadius, inputImageTexture, pos, coordSize);
        else if (bgColor.a > 0.0) %1 = bgColor;
        else %1 = vec4(0.0);
    } else if (isEmptyTexture == 1) {
        %1 = bgColor;
    } else {
        vec2 scale = scal * scaleAspect;
        vec4 imageFrame = vec4(centerAspect, scale);
        vec2 position = mappingPosition(imageFrame, gid, coordSize, rotate);
        vec2 imageSize = scale * coordSize;
        if (%2) {
            %1 = backgroundFillColor(bgColor, blurRadius, inputImageTexture, gid / coordSize, coordSize);
        } else {
)")
               .arg(output, outside) +
           inside + QStringLiteral("        }\n    }\n") +
           (viaColor ? kToneShaderEnd : QStringLiteral("}\n"));
}

const QString kToneShaderOutsidePicture = QStringLiteral(
    "position.x < 0.0 || position.y < 0.0 || position.x > imageSize.x || position.y > imageSize.y");

// The fade of types 4 to 6: alpha only, or the whole colour.
const QString kToneShaderFade =
    QStringLiteral("        if (isProcessImage == 1) gl_FragColor = vec4(color.rgb, color.a * f);\n"
                   "        else gl_FragColor = color * f;\n");

// Shows the picture where the distance `d` lies beyond the progress, fades
// it over the last fifth before, and clears the rest.
QString toneShaderShowBeyondProgress(const QString& distance)
{
    return QStringLiteral(R"(    float d = %1;
    if (d > aspectValue) {
        gl_FragColor = color;
    } else if (d > 0.8 * aspectValue) {
        float f = (d / aspectValue - 0.8) * 5.0;
)")
               .arg(distance) +
           kToneShaderFade + QStringLiteral(R"(    } else {
        gl_FragColor = vec4(0.0);
    }
}
)");
}

} // namespace

QString PVTransitionFragmentString::defaultFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled, kToneShaderEnd);
}

QString PVTransitionFragmentString::brightnessFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     QStringLiteral("    color = vec4(color.rgb + vec3(aspectValue), color.a);\n") +
                         kToneShaderEnd);
}

QString PVTransitionFragmentString::brightnessBlackFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     QStringLiteral("    color = vec4(color.rgb - vec3(aspectValue), color.a);\n") +
                         kToneShaderEnd);
}

QString PVTransitionFragmentString::alphaFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Plain,
                     QStringLiteral(R"(    if (color.a > 0.01) color = color * (1.0 - aspectValue);
    else color = backgroundFillColor(bgColor, blurRadius, inputImageTexture, pos, coordSize);
)") + kToneShaderEnd);
}

QString PVTransitionFragmentString::radialFragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Filled,
        QStringLiteral("    float maxLength = length(coordSize * 0.5 / scal);\n") +
            toneShaderShowBeyondProgress(QStringLiteral("length(gid - coordSize * 0.5) / maxLength")));
}

QString PVTransitionFragmentString::scrollLeftFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled, QStringLiteral(R"(    float d = abs(gid.x / coordSize.x);
    float q = 1.0 - aspectValue;
    if (d > q) {
        gl_FragColor = vec4(0.0);
    } else if (d > 0.8 * q) {
        float f = (1.0 - d / q) * 5.0;
)") + kToneShaderFade + QStringLiteral(R"(    } else {
        gl_FragColor = color;
    }
}
)"));
}

QString PVTransitionFragmentString::scrollRightFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     toneShaderShowBeyondProgress(QStringLiteral("abs(gid.x / coordSize.x)")));
}

namespace {

QString toneShaderMotionBlurBody(QPointF step)
{
    return QStringLiteral("    if (color.a > 0.01) {\n") +
           PVTransitionFragmentString::motionBlurCodeWithStep(step) +
           QStringLiteral(R"(        if (color.a > 0.001) color = vec4(1.0) * (1.0 - color.a) + color;
    } else {
        color = backgroundFillColor(bgColor, blurRadius, inputImageTexture, pos, coordSize);
    }
)") + kToneShaderEnd;
}

} // namespace

QString PVTransitionFragmentString::motionBlurVFragmentShaderString() const
{
    return assembled(WithMappingTheRecentColor, Prologue::Plain, toneShaderMotionBlurBody(QPointF(2, 0)));
}

QString PVTransitionFragmentString::motionBlurHFragmentShaderString() const
{
    return assembled(WithMappingTheRecentColor, Prologue::Plain, toneShaderMotionBlurBody(QPointF(0, 2)));
}

QString PVTransitionFragmentString::gradientBlurFragmentShaderString() const
{
    return assembled(
        WithAngle | WithMappingTheRecentColor, Prologue::Plain,
        QStringLiteral(R"(    if (color.a > 0.01) {
        float a = Angle(pos);
        if (a < -10.0) {
            gl_FragColor = color;
            return;
        }
        float offset = length((gid - coordSize / 2.0) / coordSize.x) * 4.0;
        vec2 step = vec2(sin(a), cos(a)) / max(coordSize.x, coordSize.y) * offset;
)") +
            transitionTriangleBlur(QStringLiteral("aspectValue"), QStringLiteral("aspectCount"),
                                   toneShaderRecentColor(QStringLiteral("gid + t * coordSize")),
                                   toneShaderRecentColor(QStringLiteral("gid - t * coordSize"))) +
            QStringLiteral(R"(        color = vec4(1.0) * (1.0 - color.a) + color;
    } else {
        color = backgroundFillColor(bgColor, blurRadius, inputImageTexture, pos, coordSize);
    }
)") + kToneShaderEnd);
}

QString PVTransitionFragmentString::circleFragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Filled,
        QStringLiteral(
            R"(    vec2 centers[10] = vec2[10](vec2(0.3, 0.3), vec2(0.8, 0.0), vec2(0.2, 0.9), vec2(0.6, 0.7), vec2(0.7, 0.8), vec2(0.1, 0.6), vec2(0.2, 0.5), vec2(0.8, 0.0), vec2(0.1, 0.9), vec2(0.4, 0.6));
    int stage = 9;
    for (int i = 0; i < 9; i++) {
        if (0.1 * float(i + 1) > aspectValue) {
            stage = i;
            break;
        }
    }
    float n = aspectValue - 0.1 * float(stage);
    vec2 center = (vec2(1.0) - scal) / 2.0 + centers[stage] * scal;
    float grown = sqrt(n * 10.0);
    float distanceToCenter = length(gid - coordSize * center) / length(coordSize * 0.3 / scal);
    if (distanceToCenter < grown) color = vec4(1.0);
    else color = vec4(1.0) * grown * 0.5 + color * (1.0 - grown * 0.5);
)") + kToneShaderEnd);
}

QString PVTransitionFragmentString::sectorFragmentSharedString() const
{
    return assembled(WithAngle, Prologue::Filled, QStringLiteral(R"(    float q = 1.0 - aspectValue;
    float a = Angle(vec2(pos.x, 1.0 - pos.y));
    if (a < -10.0) {
        if (q > 0.5) gl_FragColor = color;
        else gl_FragColor = vec4(0.0);
    } else {
        if (rotateImage == 0) {
            a += 1.5 * 3.14159265;
            if (a >= 2.0 * 3.14159265) a -= 2.0 * 3.14159265;
        }
        if (a < q * 2.0 * 3.14159265) gl_FragColor = color;
        else gl_FragColor = vec4(0.0);
    }
}
)"));
}

QString PVTransitionFragmentString::waterRippleFragmentShaderString() const
{
    return assembled(WithMappingTheRecentColor, Prologue::Own,
                     toneShaderOwnPlacement(QStringLiteral("color"), kToneShaderOutsidePicture,
                                            QStringLiteral(R"(            vec2 uv = position / imageSize;
            float distanceFactor = 60.0;
            float timeFactor = -60.0;
            float totalFactor = 1.0;
            float waveWidth = 1.0;
            float waveSpeed = 0.6;
            float front = (1.0 - aspectValue) * waveSpeed;
            vec2 dv = (uv - vec2(0.5, 0.5)) * vec2(imageSize.x / imageSize.y, 1.0);
            float dis = length(dv);
            float sinFactor = sin(dis * distanceFactor + timeFactor * timeFactor) * totalFactor * 0.15;
            float discardFactor = clamp(waveWidth - abs(front - dis), 0.0, 1.0) / waveWidth;
            uv += normalize(dv) * sinFactor * discardFactor;
            color = )") + toneShaderSample(QStringLiteral("uv")) +
                                                QStringLiteral(";\n")));
}

QString PVTransitionFragmentString::rotateBlurFragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Own,
        toneShaderOwnPlacement(QStringLiteral("gl_FragColor"),
                               QStringLiteral("!(position.x > 0.0 && position.y > 0.0 && position.x < "
                                              "imageSize.x && position.y < imageSize.y)"),
                               QStringLiteral(R"(            vec2 o = position / imageSize;
            float r = length(o - vec2(0.5, 0.5));
            float a = atan(o.y - 0.5, o.x - 0.5);
            vec4 base = )") + toneShaderSample(QStringLiteral("o")) +
                                   QStringLiteral(R"(;
            vec3 rgb = base.rgb;
            int number = 5 + int(30.0 * aspectValue);
            for (int i = 0; i < number; i++) {
                a += 0.1;
                rgb += )") +
                                   toneShaderSample(QStringLiteral(
                                       "clamp(vec2(r * cos(a) + 0.5, r * sin(a) + 0.5), 0.0, 1.0)")) +
                                   QStringLiteral(R"(.rgb;
            }
            gl_FragColor = vec4(rgb / float(number), base.a);
)")));
}

namespace {

// The blur of types 14 to 21 from `start`, once `step` and `blurLength` are set.
QString toneShaderBlurFromStart()
{
    return QStringLiteral("            color = ") + toneShaderSample(QStringLiteral("start")) +
           QStringLiteral(";\n") +
           transitionTriangleBlur(QStringLiteral("blurLength"), QStringLiteral("int(blurLength)"),
                                  toneShaderSample(QStringLiteral("start + t")),
                                  toneShaderSample(QStringLiteral("start - t")));
}

} // namespace

QString PVTransitionFragmentString::blurryCrossFragmentShaderStringWithType(int type) const
{
    const QString offset =
        type == 14 || type == 17 ? QStringLiteral("vec2(-o, o)") : QStringLiteral("vec2(o, o)");
    QString shift;
    if (type == 14)
        shift = QStringLiteral("            start.y += 1.0 - v;\n");
    else if (type == 15)
        shift = QStringLiteral("            start += vec2(1.0 - v);\n");
    else if (type == 17)
        shift = QStringLiteral("            start.x += 1.0 - v;\n");
    return assembled(
        WithMappingTheRecentColor, Prologue::Own,
        toneShaderOwnPlacement(QStringLiteral("color"), kToneShaderOutsidePicture,
                               QStringLiteral(R"(            float o = 1.0 - max(0.5, aspectValue);
            vec2 offset = %1 * 50.0;
            vec2 step = offset / imageSize;
            float blurLength = aspectValue > 0.5 ? (1.0 - aspectValue) * 9.0 * 9.0 : (aspectValue + 0.3) * 9.0 * 9.0;
            float v = aspectValue >= 0.5 ? aspectValue : 0.5 + (aspectValue / 0.5) * 0.15;
            vec2 start = position / imageSize * v;
)")
                                       .arg(offset) +
                                   shift + toneShaderBlurFromStart()));
}

QString PVTransitionFragmentString::blurryRollFragmentShaderStringWithType(int type) const
{
    QString shift;
    if (type == 18)
        shift = QStringLiteral(
            "            start.y += v;\n            if (start.y > 1.0) start.y = 1.0 - (start.y - 1.0);\n");
    else if (type == 19)
        shift =
            QStringLiteral("            start.x -= v;\n            if (start.x < 0.0) start.x = -start.x;\n");
    else if (type == 20)
        shift = QStringLiteral(
            "            start.x += v;\n            if (start.x > 1.0) start.x = 1.0 - (start.x - 1.0);\n");
    else
        shift =
            QStringLiteral("            start.y -= v;\n            if (start.y < 0.0) start.y = -start.y;\n");
    return assembled(WithMappingTheRecentColor, Prologue::Own,
                     toneShaderOwnPlacement(
                         QStringLiteral("color"), kToneShaderOutsidePicture,
                         QStringLiteral(R"(            float offset = (1.0 - max(0.5, aspectValue)) * 50.0;
            vec2 step = vec2(0.0, offset) / imageSize;
            float blurLength = aspectValue > 0.5 ? (1.0 - 0.6 * aspectValue) * 9.0 * 9.0 : (aspectValue + 0.2) * 9.0 * 9.0;
            float v = 1.0 - aspectValue;
            if (aspectValue > 0.5) v *= 1.5;
            vec2 start = position / imageSize;
)") + shift + toneShaderBlurFromStart()));
}

namespace {

const QString kToneShaderMask =
    QStringLiteral("    vec4 m = texture2D(inputImageTexture2, vec2(pos.x, 1.0 - pos.y));\n");

} // namespace

QString PVTransitionFragmentString::evaporateFragmentShaderStringWithType(int type) const
{
    const QString body = type == 47 ? QStringLiteral(R"(    float v = aspectValue + 0.05;
    if (m.r < v && m.g < v && m.b < v) color = vec4(0.0);
)")
                                    : QStringLiteral(R"(    float v = aspectValue - 0.2;
    if (m.r < v) {
        color = vec4(0.0);
    } else {
        float a = aspectValue < 0.65 ? m.r * (5.0 - 3.0 * (aspectValue / 0.5)) : m.r * 2.0 - aspectValue * 0.7;
        color = color * clamp(a, 0.0, 1.0);
    }
)");
    return assembled(NoExtras, Prologue::Filled, kToneShaderMask + body + kToneShaderEnd);
}

QString PVTransitionFragmentString::polkaDatFragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Filled,
        kToneShaderMask +
            QStringLiteral(
                "    if (m.r < aspectValue && m.g < aspectValue && m.b < aspectValue) color = vec4(0.0);\n") +
            kToneShaderEnd);
}

} // namespace engine
