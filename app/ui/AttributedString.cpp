#include "app/ui/AttributedString.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString cssColor(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QString cssFont(const QFont& font)
{
    QString css = QStringLiteral("font-family:'%1';").arg(font.family());
    if (font.pixelSize() > 0)
        css += QStringLiteral("font-size:%1px;").arg(font.pixelSize());
    else
        css += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
    css += QStringLiteral("font-weight:%1;").arg(font.bold() ? 700 : 400);
    if (font.italic())
        css += QStringLiteral("font-style:italic;");
    return css;
}

QString cssFor(const TextAttributes& attributes)
{
    QString css;
    if (attributes.font)
        css += cssFont(*attributes.font);
    if (attributes.foregroundColor)
        css += QStringLiteral("color:%1;").arg(cssColor(*attributes.foregroundColor));
    if (attributes.underlineStyle.value_or(0) > 0)
        css += QStringLiteral("text-decoration:underline;");
    else
        css += QStringLiteral("text-decoration:none;");
    return css;
}

QString alignmentName(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

} // namespace

TextAttributes TextAttributes::mergedWith(const TextAttributes& other) const
{
    TextAttributes merged = *this;
    if (other.font)
        merged.font = other.font;
    if (other.foregroundColor)
        merged.foregroundColor = other.foregroundColor;
    if (other.link)
        merged.link = other.link;
    if (other.underlineStyle)
        merged.underlineStyle = other.underlineStyle;
    if (other.alignment)
        merged.alignment = other.alignment;
    if (other.lineSpacing)
        merged.lineSpacing = other.lineSpacing;
    return merged;
}

AttributedString::AttributedString(const QString& text, const TextAttributes& attributes)
    : m_text(text), m_attributes(size_t(text.length()), attributes)
{}

TextAttributes AttributedString::attributesAt(qsizetype index) const
{
    if (index < 0 || index >= length())
        return {};
    return m_attributes[size_t(index)];
}

void AttributedString::setAttributes(qsizetype start, qsizetype count, const TextAttributes& attributes)
{
    const qsizetype from = std::clamp<qsizetype>(start, 0, length());
    const qsizetype to = std::clamp<qsizetype>(start + count, from, length());
    std::fill(m_attributes.begin() + from, m_attributes.begin() + to, attributes);
}

void AttributedString::addAttributes(qsizetype start, qsizetype count, const TextAttributes& attributes)
{
    const qsizetype from = std::clamp<qsizetype>(start, 0, length());
    const qsizetype to = std::clamp<qsizetype>(start + count, from, length());
    for (qsizetype i = from; i < to; ++i)
        m_attributes[size_t(i)] = m_attributes[size_t(i)].mergedWith(attributes);
}

AttributedString& AttributedString::exchange(const QString& phrase, const TextAttributes& change)
{
    const qsizetype at = phrase.isEmpty() ? -1 : m_text.indexOf(phrase);
    if (at < 0)
        return *this;
    setAttributes(at, phrase.length(), attributesAt(at).mergedWith(change));
    return *this;
}

AttributedString& AttributedString::exchangeString(const QString& phrase, const std::optional<QFont>& font)
{
    if (!font)
        return *this;
    return exchange(phrase, TextAttributes{.font = font});
}

AttributedString& AttributedString::exchangeStringTextColor(const QString& phrase,
                                                            const std::optional<QColor>& color)
{
    if (!color)
        return *this;
    return exchange(phrase, TextAttributes{.foregroundColor = color});
}

AttributedString& AttributedString::exchangeStringLink(const QString& phrase, const std::optional<QUrl>& link)
{
    if (!link)
        return *this;
    return exchange(phrase, TextAttributes{.link = link, .underlineStyle = 1});
}

QString AttributedString::toHtml(const TextAttributes& defaults) const
{
    const TextAttributes first = defaults.mergedWith(attributesAt(0));
    QString html = QStringLiteral("<div style=\"%1\" align=\"%2\">")
                       .arg(cssFor(defaults), alignmentName(first.alignment.value_or(Qt::AlignLeft)));
    qsizetype runStart = 0;
    while (runStart < length()) {
        qsizetype runEnd = runStart + 1;
        while (runEnd < length() && m_attributes[size_t(runEnd)] == m_attributes[size_t(runStart)])
            ++runEnd;
        const TextAttributes& run = m_attributes[size_t(runStart)];
        QString piece = m_text.mid(runStart, runEnd - runStart).toHtmlEscaped();
        piece.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        const QString span =
            QStringLiteral("<span style=\"%1\">%2</span>").arg(cssFor(defaults.mergedWith(run)), piece);
        if (run.link)
            html += QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(run.link->toString(QUrl::FullyEncoded).toHtmlEscaped(), span);
        else
            html += span;
        runStart = runEnd;
    }
    return html + QStringLiteral("</div>");
}

QSizeF AttributedString::boundingSize(const QSizeF& limit, const TextAttributes& defaults) const
{
    if (isEmpty())
        return QSizeF(0, 0);
    QTextDocument document;
    document.setDocumentMargin(0);
    if (defaults.font)
        document.setDefaultFont(*defaults.font);
    document.setHtml(toHtml(defaults));
    if (limit.width() > 0 && limit.width() < 1e6)
        document.setTextWidth(limit.width());
    const qreal width = std::min(document.idealWidth(), limit.width() > 0 ? limit.width() : 1e6);
    return QSizeF(std::ceil(width), std::ceil(document.size().height()));
}

} // namespace app
