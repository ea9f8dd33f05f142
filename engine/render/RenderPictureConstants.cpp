#include "engine/render/RenderPictureConstants.h"

#include <QRegularExpression>

namespace engine {

namespace {

const QString& flag(bool on)
{
    static const QString one = QStringLiteral("1");
    static const QString zero = QStringLiteral("0");
    return on ? one : zero;
}

} // namespace

RenderPictureConstants renderPictureFrameConstants(const RenderPictureSwitches& switches)
{
    // What every drawing sets the same, and the switches.
    RenderPictureConstants constants{
        {QStringLiteral("scal"), QStringLiteral("vec2(1.0)")},
        {QStringLiteral("isProcessImage"), flag(true)},
        {QStringLiteral("isHorizontalMirror"), flag(switches.isHorizontalMirror)},
        {QStringLiteral("isVerticalMirror"), flag(switches.isVerticalMirror)},
        {QStringLiteral("isEmptyTexture"), flag(switches.isEmptyTexture)},
        {QStringLiteral("isOnlyShowBG"), flag(switches.isOnlyShowBG)},
    };
    if (switches.rotate == 0.0f)
        constants.append({QStringLiteral("rotate"), QStringLiteral("0.0")});
    if (switches.blurRadius == 0.0f)
        constants.append({QStringLiteral("blurRadius"), QStringLiteral("0.0")});
    if (switches.opacity == 1.0f)
        constants.append({QStringLiteral("opacity"), QStringLiteral("1.0")});
    const QColor colour = switches.bgColor.toRgb();
    if (colour.redF() == 0 && colour.greenF() == 0 && colour.blueF() == 0 && colour.alphaF() == 0)
        constants.append({QStringLiteral("bgColor"), QStringLiteral("vec4(0.0)")});
    return constants;
}

QString renderPictureConstantsKey(const RenderPictureConstants& constants)
{
    QString key;
    for (const auto& [name, value] : constants)
        key += name + QLatin1Char('=') + value + QLatin1Char(';');
    return key;
}

QString renderPictureShaderWithConstants(const QString& fragmentShader, const RenderPictureConstants& constants)
{
    QString text = fragmentShader;
    for (const auto& [name, value] : constants) {
        const QRegularExpression uniform(QStringLiteral("^uniform (int|float|vec2|vec4) %1;$").arg(name),
                                         QRegularExpression::MultilineOption);
        const QRegularExpressionMatch found = uniform.match(text);
        if (!found.hasMatch())
            return {};
        text.replace(found.capturedStart(), found.capturedLength(),
                     QStringLiteral("const %1 %2 = %3;").arg(found.captured(1), name, value));
    }
    return text;
}

} // namespace engine
