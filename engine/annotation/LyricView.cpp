#include "engine/annotation/LyricView.h"

#include "engine/model/QVVideoGeneral.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

constexpr double kLyricLookAhead = 0.2;
constexpr double kLyricNearWindow = 0.1;
constexpr double kLyricTextInset = 10;
constexpr int kLyricTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The font at its point size times `scale`, or nothing when no positive
// point size comes of it (pixel-sized fonts have none).
std::optional<QFont> lyricScaledFont(const QFont& font, float scale)
{
    const double size = font.pointSizeF() * scale;
    if (!(size > 0) || !std::isfinite(size))
        return std::nullopt;
    QFont scaled(font);
    scaled.setPointSizeF(size);
    return scaled;
}

} // namespace

ZTSubtitleItemPtr lyricItemForTime(const QList<ZTSubtitleItemPtr>& items, double currentTime)
{
    // Single precision as the players' times are.
    const float t = static_cast<float>(std::max(0.0, currentTime + kLyricLookAhead));

    ZTSubtitleItemPtr covering;
    for (const ZTSubtitleItemPtr& item : items) {
        if (item && item->start() <= t && (item->end() == 0 || item->end() >= t))
            covering = item;
    }
    if (covering)
        return covering;

    ZTSubtitleItemPtr nearest;
    float nearestDistance = 0;
    const double earliestEnd = std::max(1.0, t - kLyricNearWindow);
    for (const ZTSubtitleItemPtr& item : items) {
        if (!item || item->start() > t + kLyricNearWindow || (item->end() != 0 && item->end() < earliestEnd))
            continue;
        const auto distance =
            static_cast<float>(std::min(std::abs(item->start() - t), std::abs(item->end() - t)));
        if (!nearest || distance <= nearestDistance) {
            nearest = item;
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::unique_ptr<LyricView> LyricView::view()
{
    return std::make_unique<LyricView>();
}

LyricView::LyricView() : platform::LayerView(QRectF(0, 0, 480, 80))
{
    m_font.setPointSizeF(26);
    m_subFont.setPointSizeF(15);
    setAlignmentType(Bottom);
}

void LyricView::setFont(const QFont& font)
{
    if (const auto scaled = lyricScaledFont(font, m_scale)) {
        m_font = *scaled;
        setNeedsDisplay();
    }
}

void LyricView::useSystemFonts()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(26);
    setFont(font);
    font.setPointSizeF(15);
    setSubFont(font);
}

void LyricView::setStyleFont(const QFont& font)
{
    QFont subFont = font;
    subFont.setPointSizeF(font.pointSizeF() * 0.65);
    setFont(font);
    setSubFont(subFont);
}

void LyricView::setSubFont(const QFont& font)
{
    m_subFont = lyricScaledFont(font, m_scale).value_or(m_font);
    setNeedsDisplay();
}

void LyricView::setColor(const QColor& color)
{
    if (color.isValid())
        m_color = color;
    setNeedsDisplay();
}

void LyricView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    if (m_subtitle)
        updateSubtitle();
}

void LyricView::updateSubtitle()
{
    setSubtitleItem(m_subtitle ? lyricItemForTime(m_subtitle->items(), m_currentTime) : nullptr);
}

void LyricView::setSubtitleItem(ZTSubtitleItemPtr item)
{
    m_subtitleItem.with([&](ZTSubtitleItemPtr& stored) { stored = item; });
    QVVideoGeneral::mainTheadHandler([strip = QPointer<LyricView>(this), item = std::move(item)] {
        if (strip)
            strip->showLines(item);
    });
}

void LyricView::showSubtitleItemNow(ZTSubtitleItemPtr item)
{
    m_subtitleItem.with([&](ZTSubtitleItemPtr& stored) { stored = item; });
    showLines(item);
}

void LyricView::showLines(const ZTSubtitleItemPtr& item)
{
    m_text = item ? item->text() : QString();
    m_subText = item ? item->subText() : QString();
    setNeedsDisplay();
    updateAlignment();
}

void LyricView::setAlignmentType(std::int32_t alignmentType)
{
    m_alignmentType = alignmentType;
    updateAlignment();
}

void LyricView::updateAlignment()
{
    const QRectF own = frame();
    const double superHeight = superview() ? superview()->bounds().height() : 0;
    double y = own.y();
    switch (m_alignmentType) {
    case Top:
        y = superHeight - own.height();
        break;
    case Middle:
        y = (superHeight - own.height()) / 2;
        break;
    case Bottom:
        y = 0;
        break;
    default:
        return;
    }
    if (y != own.y())
        setFrameOrigin({own.x(), y});
}

void LyricView::changeWidth(float width)
{
    m_widthConstr = width - 2 * kLyricTextInset;
    setNeedsDisplay();
}

QImage LyricView::screenShotImage()
{
    return snapshot();
}

void LyricView::drawRect(QPainter& painter, const QRectF& /*dirtyRect*/)
{
    const QRectF area = bounds();
    if (m_widthConstr <= 0 || (m_text.isEmpty() && m_subText.isEmpty()))
        return;

    // Lay the lines out top-down, centred as a pair in the strip.
    const QRectF textArea((area.width() - m_widthConstr) / 2, 0, m_widthConstr, area.height());
    const QFontMetricsF mainMetrics(m_font, painter.device());
    const QFontMetricsF subMetrics(m_subFont, painter.device());
    const double mainHeight =
        m_text.isEmpty() ? 0 : mainMetrics.boundingRect(textArea, kLyricTextFlags, m_text).height();
    const double subHeight =
        m_subText.isEmpty() ? 0 : subMetrics.boundingRect(textArea, kLyricTextFlags, m_subText).height();
    const double top = (area.height() - mainHeight - subHeight) / 2;

    painter.save();
    // The tree is y-up; text is drawn in a flipped, top-down frame.
    painter.translate(area.x(), area.y() + area.height());
    painter.scale(1, -1);
    painter.setPen(m_color);
    if (!m_text.isEmpty()) {
        painter.setFont(m_font);
        painter.drawText(QRectF(textArea.x(), top, textArea.width(), mainHeight), kLyricTextFlags, m_text);
    }
    if (!m_subText.isEmpty()) {
        painter.setFont(m_subFont);
        painter.drawText(QRectF(textArea.x(), top + mainHeight, textArea.width(), subHeight), kLyricTextFlags,
                         m_subText);
    }
    painter.restore();
}

} // namespace engine
