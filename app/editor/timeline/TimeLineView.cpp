#include "app/editor/timeline/TimeLineView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace app {

namespace {

const QColor kRulerBackground(0x3F, 0x3D, 0x47);
const QColor kPlayHeadColor(0xE7, 0x3B, 0x5A);

} // namespace

TimeLineView::TimeLineView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kRulerBackground);
    setPalette(palette);
}

double TimeLineView::visibleTrackWidth() const
{
    return width() - m_frontOffset - kRightMargin;
}

double TimeLineView::fitRate(double duration) const
{
    return std::min(visibleTrackWidth() / double(std::max(5.0f, float(duration))), kMaximumRate);
}

float TimeLineView::sliderPercent() const
{
    const double whole = m_pixPerSeconds * m_duration;
    const double visible = visibleTrackWidth();
    if (visible > whole)
        return 1;
    return float(visible / whole);
}

float TimeLineView::scrollFraction() const
{
    const float total = float(m_pixPerSeconds * m_duration);
    const double visible = visibleTrackWidth();
    if (total <= visible)
        return 1;
    return float(std::clamp(m_pixPerSeconds * m_originTime / (total - visible), 0.0, 1.0));
}

void TimeLineView::updateTimeLine()
{
    if (m_duration < kShortestLaidOutDuration)
        return;
    m_pixPerSeconds = (1 - m_scale) * fitRate(m_duration) + m_scale * kMaximumRate;
    const double visibleSeconds = visibleTrackWidth() / m_pixPerSeconds;
    double origin = m_currentTime - m_trackOffset / m_pixPerSeconds;
    if (m_resetOriginPosForTimeOverflow && m_currentTime - m_originTime >= visibleSeconds)
        origin = m_currentTime;
    m_originTime = float(std::max(0.0, std::min(origin, m_duration - visibleSeconds)));
    m_progress = scrollFraction();
    update();
    if (m_updateHander)
        m_updateHander(this, m_currentTime, m_trackOffset, m_progress, sliderPercent());
}

void TimeLineView::setFrontOffset(float offset)
{
    m_frontOffset = offset;
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::setScale(float scale)
{
    m_scale = std::clamp(scale, 0.0f, 1.0f);
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::setCurrentTime(double time)
{
    m_currentTime = time;
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::setTrackOffset(float offset)
{
    m_trackOffset = offset;
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::setDuration(double duration)
{
    m_duration = duration;
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::setCurrentTime(double time, float trackOffset)
{
    m_currentTime = time;
    m_trackOffset = trackOffset;
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::updateCurrentTime(double time)
{
    m_currentTime = time;
    m_trackOffset =
        float(std::max(0.0, std::min(m_pixPerSeconds * (time - m_originTime), visibleTrackWidth())));
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::setProgress(float progress)
{
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    if (m_pixPerSeconds > 0)
        m_originTime =
            float(m_progress * (m_pixPerSeconds * m_duration - visibleTrackWidth()) / m_pixPerSeconds);
    update();
    if (m_updateHander)
        m_updateHander(this, m_currentTime, m_trackOffset, scrollFraction(), sliderPercent());
}

float TimeLineView::adjustScaleForDuration(float duration) const
{
    const double fit = fitRate(duration);
    return float((m_pixPerSeconds - fit) / (kMaximumRate - fit));
}

void TimeLineView::setCanPreview(bool canPreview)
{
    m_canPreview = canPreview;
    setIsPreview(false);
}

void TimeLineView::setIsPreview(bool isPreview)
{
    if (isPreview && !m_canPreview)
        return;
    if (isPreview == m_isPreview)
        return;
    m_isPreview = isPreview;
    if (!isPreview)
        m_previewTime = -1;
    update();
    if (m_previewHander)
        m_previewHander(this, isPreview ? 0 : 2, -1);
}

void TimeLineView::previewWithTime(double time)
{
    if (!m_canPreview)
        return;
    setIsPreview(true);
    m_previewTime = std::clamp(time, 0.0, std::max(0.0, m_duration - 0.001));
    update();
    if (m_previewHander)
        m_previewHander(this, 1, m_previewTime);
}

void TimeLineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto lineAt = [&](double time, double opacity) {
        const double x = m_frontOffset + m_pixPerSeconds * (time - m_originTime);
        if (x < m_frontOffset - 1 || x > width())
            return;
        painter.setOpacity(opacity);
        painter.fillRect(QRectF(x - 0.5, 0, 1, height()), kPlayHeadColor);
    };
    lineAt(m_currentTime, m_isPreview ? 0.6 : 1.0);
    if (m_isPreview && m_previewTime >= 0)
        lineAt(m_previewTime, 1.0);
}

void TimeLineView::dragPlayHead(int phase, double x)
{
    if (!(m_pixPerSeconds > 0))
        return;
    const double offset = std::clamp(x - m_frontOffset, 0.0, std::max(0.0, visibleTrackWidth()));
    m_currentTime = std::clamp(m_originTime + offset / m_pixPerSeconds, 0.0, m_duration);
    m_trackOffset = float(offset);
    updateTimeLine();
    if (m_dragHander)
        m_dragHander(this, phase, m_currentTime, m_trackOffset, m_progress, sliderPercent());
}

void TimeLineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragPlayHead(DragBegan, event->position().x());
}

void TimeLineView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        dragPlayHead(Dragged, event->position().x());
}

void TimeLineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragPlayHead(DragEnded, event->position().x());
}

void TimeLineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_disableAutoResize)
        updateTimeLine();
}

} // namespace app
