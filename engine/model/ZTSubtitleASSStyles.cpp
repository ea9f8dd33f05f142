#include "engine/model/ZTSubtitleASSStyles.h"

#include "engine/model/AssFieldReading.h"
#include "engine/model/FontFaces.h"
#include "engine/model/TextEncodingDetection.h"

#include "platform/foundation/StoredValues.h"

#include <QHash>

#include <cmath>

namespace engine {

namespace {

int byteOf(double component)
{
    return int(std::lround(std::clamp(double(float(component * 255.0)), 0.0, 255.0)));
}

QString hexByte(int value)
{
    return QString::asprintf("%02X", value);
}

} // namespace

ZTSubtitleASSStyles::ZTSubtitleASSStyles() : m_font(systemFont()) {}

QStringList ZTSubtitleASSStyles::allASSStylesKeys()
{
    return {QStringLiteral("Name"),
            QStringLiteral("Fontname"),
            QStringLiteral("Fontsize"),
            QStringLiteral("PrimaryColour"),
            QStringLiteral("SecondaryColour"),
            QStringLiteral("OutlineColour"),
            QStringLiteral("BackColour"),
            QStringLiteral("Bold"),
            QStringLiteral("Italic"),
            QStringLiteral("Underline"),
            QStringLiteral("StrikeOut"),
            QStringLiteral("ScaleX"),
            QStringLiteral("ScaleY"),
            QStringLiteral("Spacing"),
            QStringLiteral("Angle"),
            QStringLiteral("BorderStyle"),
            QStringLiteral("Outline"),
            QStringLiteral("Shadow"),
            QStringLiteral("Alignment"),
            QStringLiteral("MarginL"),
            QStringLiteral("MarginR"),
            QStringLiteral("MarginV"),
            QStringLiteral("Encoding")};
}

std::shared_ptr<ZTSubtitleASSStyles> ZTSubtitleASSStyles::stylesWithString(const QString& text)
{
    auto style = std::make_shared<ZTSubtitleASSStyles>();
    std::optional<QString> keyText;
    std::optional<QString> valueText;
    for (const QString& line : splitLines(text)) {
        if (auto keys = assHeaderValue(line, u"Format"))
            keyText = std::move(keys);
        else if (auto values = assHeaderValue(line, u"Style"))
            valueText = std::move(values);
    }
    if (!keyText || !valueText)
        return style;

    const QStringList keys = keyText->split(QLatin1Char(','));
    const QStringList values = valueText->split(QLatin1Char(','));
    QString fontName;
    double pointSize = 0;
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) {
        const QString key = keys[i].trimmed();
        const QString value = values[i].trimmed();
        if (key == QLatin1String("Fontname"))
            fontName = value;
        else if (key == QLatin1String("Fontsize"))
            pointSize = platform::doubleValue(value);
        else
            style->applyField(key, value);
    }
    if (!fontName.isEmpty() && std::isfinite(pointSize) && pointSize > 0) {
        QFont font(fontName);
        font.setPointSizeF(pointSize);
        style->m_font = font;
    }
    return style;
}

void ZTSubtitleASSStyles::applyField(const QString& key, const QString& value)
{
    static const QHash<QString, std::int32_t ZTSubtitleASSStyles::*> integers = {
        {QStringLiteral("ScaleX"), &ZTSubtitleASSStyles::m_scaleX},
        {QStringLiteral("ScaleY"), &ZTSubtitleASSStyles::m_scaleY},
        {QStringLiteral("Spacing"), &ZTSubtitleASSStyles::m_spacing},
        {QStringLiteral("Angle"), &ZTSubtitleASSStyles::m_angle},
        {QStringLiteral("BorderStyle"), &ZTSubtitleASSStyles::m_borderStyle},
        {QStringLiteral("Outline"), &ZTSubtitleASSStyles::m_outline},
        {QStringLiteral("Shadow"), &ZTSubtitleASSStyles::m_shadow},
        {QStringLiteral("Alignment"), &ZTSubtitleASSStyles::m_alignment},
        {QStringLiteral("MarginL"), &ZTSubtitleASSStyles::m_marginL},
        {QStringLiteral("MarginR"), &ZTSubtitleASSStyles::m_marginR},
        {QStringLiteral("MarginV"), &ZTSubtitleASSStyles::m_marginV},
        {QStringLiteral("Encoding"), &ZTSubtitleASSStyles::m_encoding},
    };
    static const QHash<QString, bool ZTSubtitleASSStyles::*> flags = {
        {QStringLiteral("Bold"), &ZTSubtitleASSStyles::m_bold},
        {QStringLiteral("Italic"), &ZTSubtitleASSStyles::m_italic},
        {QStringLiteral("Underline"), &ZTSubtitleASSStyles::m_underline},
        {QStringLiteral("StrikeOut"), &ZTSubtitleASSStyles::m_strikeOut},
    };
    static const QHash<QString, QColor ZTSubtitleASSStyles::*> colours = {
        {QStringLiteral("PrimaryColour"), &ZTSubtitleASSStyles::m_primaryColour},
        {QStringLiteral("SecondaryColour"), &ZTSubtitleASSStyles::m_secondaryColour},
        {QStringLiteral("OutlineColour"), &ZTSubtitleASSStyles::m_outlineColour},
        {QStringLiteral("BackColour"), &ZTSubtitleASSStyles::m_backColour},
    };
    if (key == QLatin1String("Name"))
        m_name = value;
    else if (const auto integer = integers.constFind(key); integer != integers.cend())
        this->*(*integer) = assInt32Value(value);
    else if (const auto flag = flags.constFind(key); flag != flags.cend())
        this->*(*flag) = platform::boolValue(value);
    else if (const auto colour = colours.constFind(key); colour != colours.cend())
        this->*(*colour) = colorWithHexString(value);
}

QString ZTSubtitleASSStyles::stringWithColor(const QColor& color)
{
    if (!color.isValid())
        return QStringLiteral("&H00FFFFFF");
    const QColor rgb = color.toRgb();
    return QStringLiteral("&H") + hexByte(255 - byteOf(rgb.alphaF())) + hexByte(byteOf(rgb.blueF())) +
           hexByte(byteOf(rgb.greenF())) + hexByte(byteOf(rgb.redF()));
}

QString ZTSubtitleASSStyles::tagStringWithColor(const QColor& color)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::white);
    return QStringLiteral("&H") + hexByte(byteOf(rgb.blueF())) + hexByte(byteOf(rgb.greenF())) +
           hexByte(byteOf(rgb.redF()));
}

QColor ZTSubtitleASSStyles::colorWithHexString(const QString& text)
{
    QString digits = text.trimmed();
    quint32 value = 0;
    if (digits.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        bool ok = false;
        value = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            return QColor(0, 0, 0, 0);
    } else {
        // SSA writes colours as decimal numbers of the same AABBGGRR layout.
        bool ok = false;
        const qlonglong number = digits.toLongLong(&ok);
        if (!ok)
            return QColor(0, 0, 0, 0);
        value = quint32(number);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF),
                  255 - int((value >> 24) & 0xFF));
}

QString ZTSubtitleASSStyles::description() const
{
    QString family = m_font.family();
    if (family.isEmpty())
        family = systemFont(12).family();
    const QStringList values = {
        m_name.isEmpty() ? QStringLiteral("Default") : m_name,
        family,
        QString::number(fontSize(m_font), 'f', 0),
        stringWithColor(m_primaryColour),
        stringWithColor(m_secondaryColour),
        stringWithColor(m_outlineColour),
        stringWithColor(m_backColour),
        QString::number(m_bold ? 1 : 0),
        QString::number(m_italic ? 1 : 0),
        QString::number(m_underline ? 1 : 0),
        QString::number(m_strikeOut ? 1 : 0),
        QString::number(m_scaleX),
        QString::number(m_scaleY),
        QString::number(m_spacing),
        QString::number(m_angle),
        QString::number(m_borderStyle),
        QString::number(m_outline),
        QString::number(m_shadow),
        QString::number(m_alignment),
        QString::number(m_marginL),
        QString::number(m_marginR),
        QString::number(m_marginV),
        QString::number(m_encoding),
    };
    return QStringLiteral("[V4+ Styles]\r\nFormat: ") + allASSStylesKeys().join(QStringLiteral(", ")) +
           QStringLiteral("\r\nStyle: ") + values.join(QLatin1Char(',')) + QStringLiteral("\r\n\r\n");
}

} // namespace engine
