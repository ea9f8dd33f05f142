#include "engine/model/QVProjectSubtitle.h"

#include "engine/model/FontFaces.h"
#include "engine/model/PVGeneral.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVProjectSubtitle::QVProjectSubtitle()
    : m_font(fontWithFamily(QStringLiteral("Arial"), 30)), m_color(Qt::white)
{}

QVProjectSubtitle::QVProjectSubtitle(const QVariantMap& info) : m_alignmentType(Top)
{
    setFilePath(info.value(kFilePathKey).toString());
    m_color = PVGeneral::colorWithHexString(info.value(kColorKey).toString());
    const QString fontName = info.value(kFontNameKey).toString();
    if (!fontName.isEmpty())
        m_font = fontWithFamily(fontName, platform::storedFloat(info.value(kFontSizeKey)));
    m_alignmentType = std::int32_t(platform::storedInteger(info.value(kAlignmentTypeKey)));
    m_alpha = info.contains(kAlphaValueKey) ? platform::storedFloat(info.value(kAlphaValueKey)) : 1.0f;
}

QVariantMap QVProjectSubtitle::info() const
{
    QVariantMap info;
    if (!m_filePath.isEmpty())
        info.insert(kFilePathKey, m_filePath);
    if (m_color.isValid())
        info.insert(kColorKey, PVGeneral::hexStringWithAlphaColor(m_color));
    if (m_font)
        info.insert(kFontNameKey, m_font->family());
    info.insert(kFontSizeKey, m_font ? fontSize(*m_font) : 0.0);
    info.insert(kAlignmentTypeKey, qlonglong(quint32(m_alignmentType)));
    info.insert(kAlphaValueKey, m_alpha);
    return info;
}

void QVProjectSubtitle::setFilePath(const QString& path)
{
    m_filePath = path;
    m_model = ZTSubtitle::subtitleInfoWithFilePath(path);
}

} // namespace engine
