#include "engine/model/QVTextSource.h"

#include "engine/model/AttributedTextLayout.h"
#include "engine/model/FontFaces.h"
#include "engine/model/KeyValuesModel.h"

#include "platform/foundation/StoredValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

std::shared_ptr<QVTextSource> QVTextSource::create()
{
    auto source = std::make_shared<QVTextSource>();
    source->init();
    return source;
}

std::shared_ptr<QVSource> QVTextSource::newInstance() const
{
    return std::make_shared<QVTextSource>();
}

void QVTextSource::init()
{
    QVSource::init();
    setSourceType(TextSource);
    setDuration(kDefaultDuration);
}

void QVTextSource::initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData)
{
    QVSource::initWithDataInfo(info, projectPath, isFetchData);
    m_animationTextType = std::int32_t(platform::storedInteger(info.value(kAnimationTextTypeKey)));
    m_text = info.value(kTextKey).toString();
}

QVariantMap QVTextSource::sourceInfo() const
{
    QVariantMap info = QVSource::sourceInfo();
    info.insert(kAnimationTextTypeKey, qulonglong(std::uint32_t(m_animationTextType)));
    if (!m_text.isNull())
        info.insert(kTextKey, m_text);
    return info;
}

void QVTextSource::copyInto(QVSource& copy)
{
    QVSource::copyInto(copy);
    auto& text = static_cast<QVTextSource&>(copy);
    text.m_animationTextType = m_animationTextType;
    text.m_text = m_text;
}

QVTextAttributes QVTextSource::fetchAtttributeWithScale(double scale)
{
    return attributesWithScale(*parameter()->textParameter(), scale);
}

QVTextAttributes QVTextSource::attributesWithScale(const QVTextParameter& look, double scale)
{
    QVTextAttributes attributes;
    attributes.paragraphStyle.alignment = look.textAligment();
    attributes.paragraphStyle.lineBreakByCharacter = true;
    attributes.paragraphStyle.lineSpacing = look.lineSpacing() * scale;
    const std::optional<QFont>& font = look.textFont();
    if (font && fontSize(*font) > 0 && !font->family().isEmpty()) {
        attributes.font = *font;
        attributes.font.setPointSizeF(fontSize(*font) * scale);
    } else {
        attributes.font = systemFont(18 * scale);
    }
    attributes.foregroundColor = look.textColor().isValid() ? look.textColor() : QColor(Qt::transparent);
    attributes.strokeColor = look.outlineColor().isValid() ? look.outlineColor() : QColor(Qt::transparent);
    attributes.underlineStyle =
        look.textAttributed() == QVTextParameter::kUnderline ? QStringLiteral("1") : QStringLiteral("0");
    attributes.strokeWidth = look.thickness() * -0.3;
    attributes.kern = look.kern() * scale;
    return attributes;
}

QSizeF QVTextSource::calculateRowHeight(const QString& text, const QVTextAttributes& attributes,
                                        const QSizeF& size)
{
    if (text.isEmpty())
        return {1, 1};
    const QSizeF used = AttributedTextLayout({text, attributes}, size.width()).size();
    const double height = std::min(used.height(), std::clamp(size.height(), 0.0, std::numeric_limits<double>::max()));
    return {std::ceil(used.width()) + 1, std::ceil(height) + 1};
}

QSizeF QVTextSource::textSize(const QSizeF& size, double scale)
{
    const QString measured = m_text.isEmpty() ? QStringLiteral(" ") : m_text;
    return calculateRowHeight(measured, fetchAtttributeWithScale(scale), size);
}

QSizeF QVTextSource::textSizeWithScale(double scale)
{
    const double largest = double(std::numeric_limits<float>::max());
    return textSize(QSizeF(largest, largest), scale);
}

QVAttributedText QVTextSource::attributedStringForTime(double)
{
    return {m_text, fetchAtttributeWithScale(1)};
}

QRectF QVTextSource::renderRectForTime(double time)
{
    return KeyValuesModel::fetchBeforeRotatePointWithSource(shared_from_this(), time, false);
}

} // namespace engine
