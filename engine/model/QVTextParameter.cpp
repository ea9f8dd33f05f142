#include "engine/model/QVTextParameter.h"

#include "engine/model/FontFaces.h"
#include "engine/model/PVGeneral.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {

QVariant textParameterValue(const std::optional<QFont>& font)
{
    return font ? QVariant(*font) : QVariant();
}

template <typename T>
QVariant textParameterValue(const T& value)
{
    return QVariant::fromValue(value);
}

} // namespace

template <typename T>
void QVTextParameter::changeValue(T& field, T value, const QString& key)
{
    const QVariant old = textParameterValue(field);
    field = std::move(value);
    didChangeValueForKey(key, old, textParameterValue(field));
}

void QVTextParameter::setTextFont(std::optional<QFont> font)
{
    changeValue(m_textFont, std::move(font), kTextFontKey);
}

void QVTextParameter::setTextAligment(std::int64_t alignment)
{
    changeValue(m_textAligment, alignment, kTextAligmentKey);
}

void QVTextParameter::setLineSpacing(double spacing)
{
    changeValue(m_lineSpacing, spacing, kLineSpacingKey);
}

void QVTextParameter::setKern(double kern)
{
    changeValue(m_kern, kern, kKernKey);
}

void QVTextParameter::setTextColor(const QColor& color)
{
    changeValue(m_textColor, color, kTextColorKey);
}

void QVTextParameter::setFieldColor(const QColor& color)
{
    changeValue(m_fieldColor, color, kFieldColorKey);
}

void QVTextParameter::setOutlineColor(const QColor& color)
{
    changeValue(m_outlineColor, color, kOutlineColorKey);
}

void QVTextParameter::setThickness(double thickness)
{
    changeValue(m_thickness, thickness, kThicknessKey);
}

void QVTextParameter::setTextOpacity(double opacity)
{
    changeValue(m_textOpacity, opacity, kTextOpacityKey);
}

void QVTextParameter::setTextAttributed(std::int64_t decoration)
{
    changeValue(m_textAttributed, decoration, kTextAttributedKey);
}

void QVTextParameter::setTextAttributeEnabled(bool enabled)
{
    changeValue(m_textAttributeEnabled, enabled, kTextAttributeEnabledKey);
}

void QVTextParameter::setTextStrokeEnabled(bool enabled)
{
    changeValue(m_textStrokeEnabled, enabled, kTextStrokeEnabledKey);
}

void QVTextParameter::setTextBackgroundEnabled(bool enabled)
{
    changeValue(m_textBackgroundEnabled, enabled, kTextBackgroundEnabledKey);
}

QVTextParameter::QVTextParameter()
    : m_textFont(defaultFont()), m_textColor(Qt::white), m_fieldColor(QColor(Qt::transparent)),
      m_outlineColor(QColor(Qt::transparent)), m_thickness(0.5), m_textOpacity(1.0),
      m_textAttributeEnabled(true)
{}

QVTextParameter::QVTextParameter(const QVariantMap& info) : QVTextParameter()
{
    const QString fontName = info.value(kTextFontNameKey).toString();
    const double fontSize = platform::storedFloat(info.value(kTextFontSizeKey));
    m_textFont = fontName.isEmpty() || !(fontSize > 0) ? defaultFont() : fontWithFamily(fontName, fontSize);
    m_textColor = PVGeneral::colorWithHexString(info.value(kTextColorKey).toString());
    m_textAligment = platform::storedInteger(info.value(kTextAligmentKey));
    m_fieldColor = PVGeneral::colorWithHexString(info.value(kFieldColorKey).toString());
    m_outlineColor = PVGeneral::colorWithHexString(info.value(kOutlineColorKey).toString());
    m_kern = platform::storedFloat(info.value(kKernKey));
    m_lineSpacing = platform::storedFloat(info.value(kLineSpacingKey));
    m_thickness = platform::storedFloat(info.value(kThicknessKey));
    m_textOpacity = platform::storedFloat(info.value(kTextOpacityKey));
    m_textAttributed = platform::storedInteger(info.value(kTextAttributedKey));
    m_textAttributeEnabled = platform::storedBool(info.value(kTextAttributeEnabledKey));
    m_textStrokeEnabled = platform::storedBool(info.value(kTextStrokeEnabledKey));
    m_textBackgroundEnabled = platform::storedBool(info.value(kTextBackgroundEnabledKey));
}

QFont QVTextParameter::defaultFont(double pointSize)
{
    return fontWithFamily(QStringLiteral("Helvetica"), pointSize);
}

QVariantMap QVTextParameter::parameterInfo() const
{
    QVariantMap info;
    if (m_textFont && !m_textFont->family().isEmpty())
        info.insert(kTextFontNameKey, m_textFont->family());
    info.insert(kTextFontSizeKey, m_textFont ? fontSize(*m_textFont) : 0.0);
    const auto insertColor = [&info](const QString& key, const QColor& color) {
        if (color.isValid())
            info.insert(key, PVGeneral::hexStringWithAlphaColor(color));
    };
    insertColor(kTextColorKey, m_textColor);
    info.insert(kTextAligmentKey, qlonglong(m_textAligment));
    insertColor(kFieldColorKey, m_fieldColor);
    insertColor(kOutlineColorKey, m_outlineColor);
    info.insert(kKernKey, m_kern);
    info.insert(kLineSpacingKey, m_lineSpacing);
    info.insert(kThicknessKey, m_thickness);
    info.insert(kTextOpacityKey, m_textOpacity);
    info.insert(kTextAttributedKey, qlonglong(m_textAttributed));
    info.insert(kTextAttributeEnabledKey, m_textAttributeEnabled);
    info.insert(kTextStrokeEnabledKey, m_textStrokeEnabled);
    info.insert(kTextBackgroundEnabledKey, m_textBackgroundEnabled);
    return info;
}

std::shared_ptr<QVTextParameter> QVTextParameter::copy() const
{
    return std::make_shared<QVTextParameter>(*this);
}

void QVTextParameter::replaceParameterInfo(const QVTextParameter& other)
{
    // Through the setters, so that observers follow each field.
    setTextFont(other.m_textFont);
    setTextAligment(other.m_textAligment);
    setLineSpacing(other.m_lineSpacing);
    setKern(other.m_kern);
    setTextColor(other.m_textColor);
    setFieldColor(other.m_fieldColor);
    setOutlineColor(other.m_outlineColor);
    setThickness(other.m_thickness);
    setTextOpacity(other.m_textOpacity);
    setTextAttributed(other.m_textAttributed);
    setTextAttributeEnabled(other.m_textAttributeEnabled);
    setTextStrokeEnabled(other.m_textStrokeEnabled);
    setTextBackgroundEnabled(other.m_textBackgroundEnabled);
}

} // namespace engine
