#pragma once

#include "engine/model/ZTSubtitleItem.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <optional>

namespace engine {

// One "Dialogue:" line of an ASS document: the shared item fields, the ASS
// fields, and the font, flags and colour that the override tags of each of
// its two lines hold (a flag describes its whole line; there are no styled
// spans). One caller at a time.
class ZTSubtitleItemASS : public ZTSubtitleItem
{
public:
    ZTSubtitleItemASS() = default;

    // Fills the fields named by `keys` (the Events "Format:" names) from the
    // matching `values`; fields without a value keep their defaults.
    void applyDialogueValues(const QStringList& keys, const QStringList& values);

    // The whole "Dialogue: ..." line, without a line end. Times are written
    // as h:mm:ss.cc; line breaks inside a text become "\N".
    QString dialogueLine() const;

    QString style() const { return m_style; }
    void setStyle(const QString& style) { m_style = style; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    std::uint64_t marginL() const { return m_marginL; }
    void setMarginL(std::uint64_t margin) { m_marginL = margin; }
    std::uint64_t marginR() const { return m_marginR; }
    void setMarginR(std::uint64_t margin) { m_marginR = margin; }
    std::uint64_t marginV() const { return m_marginV; }
    void setMarginV(std::uint64_t margin) { m_marginV = margin; }
    QString effect() const { return m_effect; }
    void setEffect(const QString& effect) { m_effect = effect; }

    // Setting a font also sets the line's bold and italic flags from it.
    std::optional<QFont> textFont() const { return m_main.font; }
    void setTextFont(const std::optional<QFont>& font);
    bool bold() const { return m_main.bold; }
    void setBold(bool bold) { m_main.bold = bold; }
    bool italic() const { return m_main.italic; }
    void setItalic(bool italic) { m_main.italic = italic; }
    bool underline() const { return m_main.underline; }
    void setUnderline(bool underline) { m_main.underline = underline; }
    QColor textColor() const { return m_main.color; }
    void setTextColor(const QColor& color) { m_main.color = color; }

    std::optional<QFont> subTextFont() const { return m_second.font; }
    void setSubTextFont(const std::optional<QFont>& font);
    bool subBold() const { return m_second.bold; }
    void setSubBold(bool bold) { m_second.bold = bold; }
    bool subItalic() const { return m_second.italic; }
    void setSubItalic(bool italic) { m_second.italic = italic; }
    bool subUnderline() const { return m_second.underline; }
    void setSubUnderline(bool underline) { m_second.underline = underline; }
    QColor subTextColor() const { return m_second.color; }
    void setSubTextColor(const QColor& color) { m_second.color = color; }

private:
    // The formatting of one of the two lines.
    struct LineFormat
    {
        std::optional<QFont> font;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        QColor color;
    };

    static LineFormat formatFromFont(const std::optional<QFont>& font, LineFormat format);
    static QString tagsFor(const LineFormat& format);
    // Reads one line of a Text value: the plain text, with the override
    // blocks taken out and their tags applied to `format`.
    static QString readLine(const QString& line, LineFormat& format);
    void applyText(const QString& value);

    QString m_style = QStringLiteral("*Default");
    QString m_name = QStringLiteral("NTP");
    std::uint64_t m_marginL = 0;
    std::uint64_t m_marginR = 0;
    std::uint64_t m_marginV = 0;
    QString m_effect;
    LineFormat m_main;
    LineFormat m_second;
};

} // namespace engine
