#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace engine {

// The one style an ASS document keeps, and the colour notation of ASS files.
//
// Colours are written the way renderers read them: "&HAABBGGRR", blue first,
// with the alpha byte counting transparency (00 is opaque, FF invisible). An
// invalid QColor stands for no colour. Plain value object; one caller at a
// time (the colour functions are thread-safe).
class ZTSubtitleASSStyles
{
public:
    ZTSubtitleASSStyles();

    // Reads the last "Style:" line of a styles section with the field names of
    // its "Format:" line ("[V4+ Styles]" and SSA's "[V4 Styles]" alike).
    // Fields that are missing keep their defaults.
    static std::shared_ptr<ZTSubtitleASSStyles> stylesWithString(const QString& text);

    // The 23 field names of the written style line, in order.
    static QStringList allASSStylesKeys();

    // "&HAABBGGRR"; no colour gives opaque white, "&H00FFFFFF".
    static QString stringWithColor(const QColor& color);
    // "&HBBGGRR", the form of the colour override tag in dialogue text.
    static QString tagStringWithColor(const QColor& color);
    // Reads "&HAABBGGRR", "&HBBGGRR" (opaque), shorter hex numbers, an
    // optional trailing "&", and SSA's decimal numbers. Text that is no
    // number gives a fully transparent black.
    static QColor colorWithHexString(const QString& text);

    // The "[V4+ Styles]" section text, CR LF lines, ending with an empty line.
    QString description() const;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    QColor primaryColour() const { return m_primaryColour; }
    void setPrimaryColour(const QColor& colour) { m_primaryColour = colour; }
    QColor secondaryColour() const { return m_secondaryColour; }
    void setSecondaryColour(const QColor& colour) { m_secondaryColour = colour; }
    QColor outlineColour() const { return m_outlineColour; }
    void setOutlineColour(const QColor& colour) { m_outlineColour = colour; }
    QColor backColour() const { return m_backColour; }
    void setBackColour(const QColor& colour) { m_backColour = colour; }
    bool bold() const { return m_bold; }
    void setBold(bool bold) { m_bold = bold; }
    bool italic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    bool underline() const { return m_underline; }
    void setUnderline(bool underline) { m_underline = underline; }
    bool strikeOut() const { return m_strikeOut; }
    void setStrikeOut(bool strikeOut) { m_strikeOut = strikeOut; }
    std::int32_t scaleX() const { return m_scaleX; }
    void setScaleX(std::int32_t value) { m_scaleX = value; }
    std::int32_t scaleY() const { return m_scaleY; }
    void setScaleY(std::int32_t value) { m_scaleY = value; }
    std::int32_t spacing() const { return m_spacing; }
    void setSpacing(std::int32_t value) { m_spacing = value; }
    std::int32_t angle() const { return m_angle; }
    void setAngle(std::int32_t value) { m_angle = value; }
    std::int32_t borderStyle() const { return m_borderStyle; }
    void setBorderStyle(std::int32_t value) { m_borderStyle = value; }
    std::int32_t outline() const { return m_outline; }
    void setOutline(std::int32_t value) { m_outline = value; }
    std::int32_t shadow() const { return m_shadow; }
    void setShadow(std::int32_t value) { m_shadow = value; }
    std::int32_t alignment() const { return m_alignment; }
    void setAlignment(std::int32_t value) { m_alignment = value; }
    std::int32_t marginL() const { return m_marginL; }
    void setMarginL(std::int32_t value) { m_marginL = value; }
    std::int32_t marginR() const { return m_marginR; }
    void setMarginR(std::int32_t value) { m_marginR = value; }
    std::int32_t marginV() const { return m_marginV; }
    void setMarginV(std::int32_t value) { m_marginV = value; }
    std::int32_t encoding() const { return m_encoding; }
    void setEncoding(std::int32_t value) { m_encoding = value; }

private:
    void applyField(const QString& key, const QString& value);

    QString m_name = QStringLiteral("Default");
    QFont m_font;
    QColor m_primaryColour = QColor(255, 255, 255);
    QColor m_secondaryColour = QColor(0, 0, 0);
    QColor m_outlineColour = QColor(0, 0, 0);
    QColor m_backColour;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    std::int32_t m_scaleX = 100;
    std::int32_t m_scaleY = 100;
    std::int32_t m_spacing = 0;
    std::int32_t m_angle = 0;
    std::int32_t m_borderStyle = 1;
    std::int32_t m_outline = 2;
    std::int32_t m_shadow = 1;
    std::int32_t m_alignment = 2;
    std::int32_t m_marginL = 5;
    std::int32_t m_marginR = 5;
    std::int32_t m_marginV = 2;
    std::int32_t m_encoding = 134;
};

using ZTSubtitleASSStylesPtr = std::shared_ptr<ZTSubtitleASSStyles>;

} // namespace engine
