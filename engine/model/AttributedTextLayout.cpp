#include "engine/model/AttributedTextLayout.h"

#include "engine/model/FontFaces.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Text layout keeps positions in 26.6 fixed point; wider lines mean
// "unbounded".
constexpr double kAttributedTextWidestLine = 1e7;
// The size every text is laid out at: large enough that rounding positions
// to 1/64 of a pixel shifts no break.
constexpr double kAttributedTextReferenceSize = 256;

QString attributedTextLineBreaks(QString text)
{
    // A newline breaks the line; the layout takes only the separator as one.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lengths drawn per length laid out for a font of `size` (points or
// pixels, as the font is sized); 1 for a font without a size.
double attributedTextScale(double size)
{
    return size > 0 ? size / kAttributedTextReferenceSize : 1;
}

// The font the lines are laid out in: the drawing font at the reference
// size, unhinted, so that its advances are the font's own, scaled.
QFont attributedTextReferenceFont(const QVTextAttributes& attributes, double scale)
{
    QFont font = attributes.drawingFont();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() / scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() / scale));
    font.setLetterSpacing(QFont::AbsoluteSpacing, attributes.kern / scale);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

AttributedTextLayout::AttributedTextLayout(const QVAttributedText& text, double lineWidth)
    : m_attributes(text.attributes),
      m_scale(attributedTextScale(fontSize(text.attributes.font))),
      m_layout(attributedTextLineBreaks(text.string), attributedTextReferenceFont(text.attributes, m_scale))
{
    const QVParagraphStyle& paragraph = m_attributes.paragraphStyle;
    QTextOption option(paragraph.qtAlignment());
    option.setWrapMode(paragraph.lineBreakByCharacter ? QTextOption::WrapAnywhere : QTextOption::WordWrap);
    m_layout.setTextOption(option);
    const double width = std::clamp(lineWidth / m_scale, 0.0, kAttributedTextWidestLine);
    const double spacing = paragraph.lineSpacing / m_scale;

    double height = 0;
    double widest = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        if (height > 0)
            height += spacing;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.horizontalAdvance());
    }
    m_layout.endLayout();
    m_size = QSizeF(widest * m_scale, height * m_scale);
}

void AttributedTextLayout::draw(QPainter& painter, const QPointF& topLeft) const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QGlyphRun& run : m_layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            path.addPath(font.pathForGlyph(glyphs[i]).translated(positions[i]));
    }
    if (m_attributes.underlineStyle == QLatin1String("1")) {
        const QFontMetricsF metrics(m_layout.font());
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            const QRectF covered = line.naturalTextRect();
            if (covered.width() <= 0)
                continue;
            const double y = line.y() + line.ascent() + metrics.underlinePos();
            path.addRect(QRectF(covered.x(), y, covered.width(), std::max(metrics.lineWidth(), 1.0 / m_scale)));
        }
    }
    path = QTransform(m_scale, 0, 0, m_scale, topLeft.x(), topLeft.y()).map(path);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double strokeWidth = m_attributes.strokeWidth;
    if (strokeWidth != 0) {
        QPen pen(m_attributes.strokeColor, std::abs(strokeWidth) / 100 * fontSize(m_attributes.font));
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(path, pen);
    }
    if (strokeWidth <= 0)
        painter.fillPath(path, m_attributes.foregroundColor);
    painter.restore();
}

void drawAttributedText(QPainter& painter, const QVAttributedText& text, const QRectF& rect)
{
    if (text.string.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    AttributedTextLayout(text, rect.width()).draw(painter, rect.topLeft());
    painter.restore();
}

} // namespace engine
