#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace app {

// Styles of a stretch of text. An unset member means "not styled": the view
// that shows the text supplies its own.
struct TextAttributes
{
    std::optional<QFont> font{};
    std::optional<QColor> foregroundColor{};
    std::optional<QUrl> link{};
    std::optional<int> underlineStyle{}; // 1: a single underline
    std::optional<Qt::Alignment> alignment{};
    std::optional<qreal> lineSpacing{};

    bool operator==(const TextAttributes&) const = default;
    // `other`'s set members over this one's.
    TextAttributes mergedWith(const TextAttributes& other) const;
};

// Text with styles per character: what labels and buttons show when a title
// or message needs more than one style (a bold phrase, a coloured link).
// Labels show it as rich text; buttons take the style of its first character.
//
// A value type; not thread-safe beyond that.
class AttributedString
{
public:
    AttributedString() = default;
    explicit AttributedString(const QString& text, const TextAttributes& attributes = {});

    const QString& string() const { return m_text; }
    qsizetype length() const { return m_text.length(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The attributes of the character at `index` (none past the end).
    TextAttributes attributesAt(qsizetype index) const;
    // Replaces the attributes of a range (clipped to the text).
    void setAttributes(qsizetype start, qsizetype length, const TextAttributes& attributes);
    // Sets the given members over a range and keeps the others.
    void addAttributes(qsizetype start, qsizetype length, const TextAttributes& attributes);

    // Restyle the first occurrence of `phrase`: its first character's
    // attributes plus the given style replace those of the whole occurrence.
    // Text without the phrase, or a missing value, stays unchanged.
    AttributedString& exchangeString(const QString& phrase, const std::optional<QFont>& font);
    AttributedString& exchangeStringTextColor(const QString& phrase, const std::optional<QColor>& color);
    AttributedString& exchangeStringLink(const QString& phrase, const std::optional<QUrl>& link);

    // Rich text for a label; `defaults` style what the text leaves unstyled.
    QString toHtml(const TextAttributes& defaults = {}) const;
    // The size the text needs within `limit` (width 0 or less: unbounded),
    // laid out as a label lays out its rich text.
    QSizeF boundingSize(const QSizeF& limit, const TextAttributes& defaults = {}) const;

    bool operator==(const AttributedString&) const = default;

private:
    AttributedString& exchange(const QString& phrase, const TextAttributes& change);

    QString m_text;
    std::vector<TextAttributes> m_attributes; // one per character
};

} // namespace app

Q_DECLARE_METATYPE(app::AttributedString)
