#include "app/editor/timeline/TimeLineView.h"

#include "ui_TimeLineView.h"

#include "app/base/CursorManager.h"
#include "app/editor/timeline/TimeRulerMarks.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace app {

namespace {

constexpr auto kDidInitDelay = std::chrono::seconds(1);
constexpr qreal kPreviewOpacity = 0.6;
constexpr double kShownOffsetLeft = -2;
constexpr double kHeadShownFrom = -1;
// Labels and ticks, bottom-left terms inside the ruler.
constexpr int kLabelBottom = 15;
constexpr int kLabelWidth = 80;
constexpr int kLabelHeight = 14;
constexpr int kMarkHeight = 11;
constexpr qreal kMarkAlpha = 0.87 * 0.4;
constexpr qreal kLabelAlpha = 0.87;

QColor white(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

void fill(QWidget* view, const QColor& color)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

} // namespace

TimeLineView* TimeLineView::view(QWidget* parent)
{
    return new TimeLineView(parent);
}

TimeLineView::TimeLineView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TimeLineView>())
{
    ui->setupUi(this);
    awakeFromNib();
}

TimeLineView::~TimeLineView()
{
    m_localMonitor.reset();
    m_globalMonitor.reset();
    cancelInertia();
    m_returnPreviewTimer.stop();
    removeAllCursorRect(this);
}

void TimeLineView::awakeFromNib()
{
    fill(this, HexColors::hex("#3F3D47"));
    const QColor lineColor = HexColors::hex("#E73B5A");
    fill(ui->trackLine, lineColor);
    fill(ui->trackKnob, lineColor);
    fill(ui->previewLine, lineColor);
    ui->previewView->hide();
    // The marker and the play head take no presses: those are the ruler's.
    for (QWidget* part : {ui->trackView, ui->previewView})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_playHeadAnimation = new QPropertyAnimation(ui->trackView, "pos", this);
    m_timer.setInterval(std::chrono::milliseconds(int(kAutoscrollInterval * 1000)));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { inertiaTimer(); });
    m_returnPreviewTimer.setSingleShot(true);
    m_returnPreviewTimer.setInterval(std::chrono::milliseconds(int(kReturnToPlayHeadDelay * 1000)));
    connect(&m_returnPreviewTimer, &QTimer::timeout, this, [this] { returnPreviewToCurrentTime(); });
    QTimer::singleShot(kDidInitDelay, this, [this] { m_didInit = true; });
    addTrack();
}

QWidget* TimeLineView::trackView() const
{
    return ui->trackView;
}

QWidget* TimeLineView::previewView() const
{
    return ui->previewView;
}

double TimeLineView::visibleTrackWidth() const
{
    return width() - m_frontOffset - kRightMargin;
}

double TimeLineView::rulerWidth() const
{
    return width() - m_frontOffset;
}

double TimeLineView::fitRate(double duration) const
{
    return std::min(visibleTrackWidth() / double(std::max(5.0f, float(duration))),
                    double(m_zoom) * kMaximumRate);
}

float TimeLineView::sliderPercent() const
{
    const double whole = m_pixPerSeconds * m_duration;
    const double visible = visibleTrackWidth();
    if (visible > whole || !(whole > 0))
        return 1;
    return float(visible / whole);
}

float TimeLineView::scrollFraction() const
{
    const float total = float(m_pixPerSeconds * m_duration);
    const double visible = visibleTrackWidth();
    if (!(total > visible))
        return 1;
    return float(std::clamp(m_pixPerSeconds * m_originTime / (total - visible), 0.0, 1.0));
}

void TimeLineView::takeStep(double pixPerSeconds, bool nearest)
{
    const auto index = TimeRulerMarks::stepIndexForRate(pixPerSeconds, m_zoom,
                                                        nearest ? TimeRulerMarks::Rounding::Nearest
                                                                : TimeRulerMarks::Rounding::TowardZero);
    m_hasStep = index.has_value();
    if (!index)
        return;
    m_timeStamp = float(TimeRulerMarks::stepAt(*index));
    m_controlTime = {TimeRulerMarks::stepAt(*index)};
    if (*index + 1 < TimeRulerMarks::kStepCount)
        m_controlTime.append(TimeRulerMarks::stepAt(*index + 1));
}

void TimeLineView::updateTimeLine()
{
    if (!(m_duration >= kShortestLaidOutDuration) || !std::isfinite(m_duration))
        return;
    const double rate = (1 - m_scale) * fitRate(m_duration) + m_scale * double(m_zoom) * kMaximumRate;
    // A view too narrow for any time keeps the rate it had; before it had
    // one there is nothing to lay out.
    if (rate > 0 && std::isfinite(rate))
        m_pixPerSeconds = rate;
    else if (!(m_pixPerSeconds > 0))
        return;
    const double visibleSeconds = visibleTrackWidth() / m_pixPerSeconds;
    const double latestOrigin = m_duration - visibleSeconds;
    bool animated = true;
    double origin = m_currentTime - m_trackOffset / m_pixPerSeconds;
    if (m_resetOriginPosForTimeOverflow && m_currentTime - m_originTime >= visibleSeconds) {
        // The play head reached the right end during playback: a page turn.
        origin = m_currentTime;
        animated = false;
    }
    m_originTime = float(std::max(0.0, std::min(origin, latestOrigin)));
    takeStep(m_pixPerSeconds, false);
    updateViewsAnimated(animated);
    m_progress = scrollFraction();
    if (m_updateHander)
        m_updateHander(this, m_currentTime, m_trackOffset, m_progress, sliderPercent());
}

void TimeLineView::setFrontOffset(float offset)
{
    m_frontOffset = offset;
    m_progress = 0;
    updateTimeLine();
}

void TimeLineView::setZoom(float zoom)
{
    m_zoom = zoom;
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
    // Before the first layout there is no rate to scroll by; a project that
    // fits the width has nothing to scroll and starts at 0.
    if (m_pixPerSeconds > 0)
        m_originTime = float(std::max(0.0, m_progress * (m_pixPerSeconds * m_duration - visibleTrackWidth()) /
                                               m_pixPerSeconds));
    takeStep(m_pixPerSeconds, true);
    updateViews();
    if (m_updateHander)
        m_updateHander(this, m_currentTime, m_trackOffset, scrollFraction(), sliderPercent());
}

float TimeLineView::adjustScaleForDuration(float duration) const
{
    const double maximum = double(m_zoom) * kMaximumRate;
    const double fit = fitRate(duration);
    const double scale = (m_pixPerSeconds - fit) / (maximum - fit);
    // At the maximum rate every position gives the same rate: stay.
    if (maximum == fit || !std::isfinite(scale))
        return m_scale;
    return float(scale);
}

void TimeLineView::resizePools(int count)
{
    // Ticks that go out of use wait hidden for the next zoom to need them:
    // a label made anew is styled anew, and a zoom changes the count on
    // nearly every step.
    while (m_timeLbls.size() < count) {
        QLabel* label = m_spareLbls.isEmpty() ? makeLabel() : m_spareLbls.takeLast();
        label->show();
        m_timeLbls.append(label);
    }
    while (m_timeLbls.size() > count) {
        QLabel* label = m_timeLbls.takeLast();
        label->hide();
        m_spareLbls.append(label);
    }
    while (m_markViews.size() < count) {
        QWidget* mark = m_spareMarks.isEmpty() ? makeMark() : m_spareMarks.takeLast();
        mark->show();
        m_markViews.append(mark);
    }
    while (m_markViews.size() > count) {
        QWidget* mark = m_markViews.takeLast();
        mark->hide();
        m_spareMarks.append(mark);
    }
    // The play head and the marker stay above the ticks.
    ui->previewView->raise();
    ui->trackView->raise();
}

QLabel* TimeLineView::makeLabel()
{
    auto* label = new QLabel(this);
    label->setFont(UiFonts::named(QStringLiteral("Helvetica"), 10));
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, white(kLabelAlpha));
    label->setGeometry(0, height() - kLabelBottom - kLabelHeight, kLabelWidth, kLabelHeight);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* TimeLineView::makeMark()
{
    auto* mark = new QWidget(this);
    fill(mark, white(kMarkAlpha));
    mark->setGeometry(0, height() - kMarkHeight, 1, kMarkHeight);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    return mark;
}

void TimeLineView::turnPools(float first, qsizetype labelPeriod)
{
    const qsizetype count = m_timeLbls.size();
    const double shift = double(first) - m_pooledFirstTick;
    if (count > 0 && count == m_pooledCount && m_timeStamp == m_pooledTimeStamp && shift == std::trunc(shift)) {
        const qsizetype reach = std::abs(shift) < double(count) ? count : std::min(labelPeriod, count);
        const qsizetype turn = qsizetype(std::fmod(shift, double(reach)) + double(reach)) % reach;
        std::rotate(m_timeLbls.begin(), m_timeLbls.begin() + turn, m_timeLbls.end());
        std::rotate(m_markViews.begin(), m_markViews.begin() + turn, m_markViews.end());
    }
    m_pooledFirstTick = first;
    m_pooledTimeStamp = m_timeStamp;
    m_pooledCount = count;
}

void TimeLineView::updateViewsAnimated(bool animated)
{
    if (!(m_duration >= kShortestLaidOutDuration) || !std::isfinite(m_duration))
        return;
    const double stepWidth = m_pixPerSeconds * m_timeStamp;
    const int count = m_hasStep && stepWidth > 0 ? int(std::lround(rulerWidth() / stepWidth)) + 1 : 0;
    resizePools(std::max(0, count));
    const float interval =
        TimeRulerMarks::labelInterval(m_timeStamp, m_controlTime.value(1, 0), m_pixPerSeconds);
    const float first = m_timeStamp > 0 ? std::trunc(m_originTime / m_timeStamp) : 0;
    turnPools(first, m_timeStamp > 0 ? std::max<qsizetype>(1, std::lround(interval / m_timeStamp)) : 1);
    const double ruler = rulerWidth();
    for (int k = 0; k < m_timeLbls.size(); ++k) {
        const float time = m_timeStamp * (first + float(k));
        const float x = float(m_pixPerSeconds * double(time - m_originTime));
        const bool outside = x > ruler || x < kShownOffsetLeft;
        QWidget* mark = m_markViews[k];
        mark->move(int(std::lround(m_frontOffset + x - 0.5f)), mark->y());
        mark->setHidden(outside);
        QLabel* label = m_timeLbls[k];
        label->move(int(std::lround(m_frontOffset + x - label->width() / 2.0f)), label->y());
        const TimeRulerMarks::Label text = TimeRulerMarks::labelForTime(time, interval, m_timeStamp);
        if (label->text() != text.text)
            label->setText(text.text);
        label->setHidden(outside || text.hidden);
    }
    updateTrackViewAnimated(animated);
}

void TimeLineView::updateTrackViewAnimated(bool animated)
{
    QWidget* head = ui->trackView;
    const double d = m_pixPerSeconds * (m_currentTime - m_originTime);
    const QPointF centre = head->parentWidget()->mapFrom(this, QPointF(m_frontOffset + d, 0));
    const QPoint target(int(std::lround(centre.x() - head->width() / 2.0)), head->y());
    m_playHeadAnimation->stop();
    if (m_isDraging || m_outDrag || !animated) {
        head->move(target);
    } else {
        // Quick at either end of the ruler, slower in the middle.
        const double k = 1 - std::fabs(2 * d / rulerWidth() - 1);
        m_playHeadAnimation->setDuration(int(std::lround((0.1 + 0.1 * std::clamp(k, 0.0, 1.0)) * 1000)));
        m_playHeadAnimation->setStartValue(head->pos());
        m_playHeadAnimation->setEndValue(target);
        m_playHeadAnimation->start();
    }
    head->setVisible(kHeadShownFrom < d && d < rulerWidth());
}

void TimeLineView::setCanPreview(bool canPreview)
{
    m_canPreview = canPreview;
    setIsPreview(false);
}

void TimeLineView::setIsPreview(bool isPreview)
{
    const bool wasShown = m_isPreview;
    m_isPreview = m_canPreview && isPreview;
    setAlphaValue(ui->trackView, m_isPreview ? kPreviewOpacity : 1.0);
    ui->previewView->setVisible(m_isPreview);
    if (!m_previewHander)
        return;
    if (wasShown && !isPreview)
        m_previewHander(this, PreviewEnded, -1);
    else if (m_isPreview && !wasShown)
        m_previewHander(this, PreviewBegan, -1);
}

void TimeLineView::previewWithTime(double time)
{
    if (!m_canPreview)
        return;
    setIsPreview(true);
    time = std::max(0.0, time);
    const double last = m_duration - 0.001;
    if (!(time < last))
        time = last;
    QWidget* marker = ui->previewView;
    if (marker->width() > 0) {
        const double x = m_frontOffset + m_pixPerSeconds * (time - m_originTime) - marker->width() / 2.0;
        marker->move(int(std::lround(x)), marker->y());
    }
    if (m_previewHander)
        m_previewHander(this, PreviewMoved, time);
}

void TimeLineView::returnPreviewToCurrentTime()
{
    // The pointer came back to the ruler meanwhile: its preview stands.
    if (!m_isReCurrentTimePreview)
        return;
    // The canvas settles on the play head's frame and the marker goes.
    previewWithTime(m_currentTime);
    setIsPreview(false);
}

const QCursor& TimeLineView::dragCursor()
{
    if (!m_dragCursor) {
        const QPixmap image = UiImages::pixmap(QStringLiteral("cur_closedhand.pdf"));
        m_dragCursor = image.isNull() ? QCursor(Qt::ClosedHandCursor)
                                      : QCursor(image, image.width() / 2, image.height() / 4);
    }
    return *m_dragCursor;
}

void TimeLineView::setIsDraging(bool isDraging)
{
    const bool changed = isDraging != m_isDraging;
    m_isDraging = isDraging;
    if (changed && isDraging)
        addCursorRect(this, rect(), dragCursor());
    else if (changed)
        removeAllCursorRect(this);
    if (!isDraging)
        cancelInertia();
}

void TimeLineView::addTrack()
{
    using platform::MouseEventKind;
    m_localMonitor =
        platform::MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftDown | MouseEventKind::LeftUp |
                                                         MouseEventKind::Moved | MouseEventKind::LeftDragged,
                                                     [this](const platform::MouseEvent& event) {
                                                         monitoredEvent(event);
                                                         return false;
                                                     });
    // The application losing the pointer to another program takes the
    // release of a drag with it.
    m_globalMonitor = platform::MouseEventMonitor::addGlobalMonitor(
        MouseEventKind::LeftDown, [this](const platform::MouseEvent&) { endLostDrag(); });
}

void TimeLineView::monitoredEvent(const platform::MouseEvent& event)
{
    if (event.widget != window() || !isEnabled() || !isVisible())
        return;
    const QPointF point = mapFromGlobal(event.globalPos);
    // The second press of a double click while its first still drags.
    if (event.kind == platform::MouseEventKind::LeftDown && m_isDraging)
        return;
    if (event.kind == platform::MouseEventKind::Moved) {
        // A move without the button while dragging: the release went
        // elsewhere.
        if (m_isDraging)
            endLostDrag();
        event_moved(point);
        return;
    }
    setIsPreview(false);
    const bool longEnough = m_duration > kShortestDraggedDuration;
    if (event.kind == platform::MouseEventKind::LeftDown)
        setIsDraging(QRectF(rect()).contains(point) && longEnough);
    else
        setIsDraging(m_isDraging && longEnough);
    if (!m_isDraging)
        return;
    switch (event.kind) {
    case platform::MouseEventKind::LeftDown:
        event_down(point.x());
        break;
    case platform::MouseEventKind::LeftDragged:
        event_Drag(point.x());
        break;
    case platform::MouseEventKind::LeftUp:
        event_up(point.x());
        break;
    default:
        break;
    }
}

void TimeLineView::reportDrag(int phase)
{
    if (m_dragHander)
        m_dragHander(this, phase, m_currentTime, m_trackOffset, scrollFraction(), sliderPercent());
}

void TimeLineView::event_down(double x)
{
    setIsDraging(true);
    processPoint(x, true);
    reportDrag(DragBegan);
}

void TimeLineView::event_Drag(double x)
{
    processPoint(x, true);
    reportDrag(Dragged);
}

void TimeLineView::event_up(double x)
{
    processPoint(x, false);
    reportDrag(DragEnded);
    setIsDraging(false);
}

void TimeLineView::endLostDrag()
{
    if (m_isDraging)
        event_up(m_lastDragX);
}

void TimeLineView::processPoint(double x, bool needInertia)
{
    cancelInertia();
    m_lastDragX = x;
    movePlayHeadTo(x, needInertia);
}

void TimeLineView::movePlayHeadTo(double x, bool needInertia)
{
    if (!(m_pixPerSeconds > 0))
        return;
    const float offset = float(x - m_frontOffset);
    if (x < m_frontOffset) {
        // Left of the ruler the origin follows the play head.
        setCurrentTime(std::max(0.0, m_originTime + offset / m_pixPerSeconds), 0);
        if (needInertia)
            startInertiaWithPosition(x);
        return;
    }
    const double rightEnd = width() - kRightMargin;
    const double time = std::min(m_originTime + offset / m_pixPerSeconds, m_duration);
    if (x > rightEnd) {
        // The play head stays at the right end while the content scrolls.
        setCurrentTime(time, float(rightEnd - m_frontOffset));
        if (needInertia)
            startInertiaWithPosition(x);
        return;
    }
    setCurrentTime(time, offset);
}

void TimeLineView::startInertiaWithPosition(double x)
{
    cancelInertia();
    m_inertiaPosition = x;
    m_timer.start();
}

void TimeLineView::inertiaTimer()
{
    movePlayHeadTo(m_inertiaPosition, false);
    reportDrag(Dragged);
}

void TimeLineView::cancelInertia()
{
    m_timer.stop();
}

void TimeLineView::event_moved(const QPointF& point)
{
    // Below the ruler (the rows report their own hover) nothing happens.
    if (point.y() > height())
        return;
    if (point.y() < 0) {
        // Left upwards, towards the preview: back to the play head soon.
        if (!m_isReCurrentTimePreview)
            m_returnPreviewTimer.start();
        m_isReCurrentTimePreview = true;
        setIsPreview(false);
        return;
    }
    m_isReCurrentTimePreview = false;
    m_returnPreviewTimer.stop();
    if (point.x() <= m_frontOffset || !(m_pixPerSeconds > 0)) {
        previewWithTime(m_originTime);
        return;
    }
    const float time = float(
        std::min(std::max(0.0, m_originTime + (point.x() - m_frontOffset) / m_pixPerSeconds), m_duration));
    previewWithTime(time);
}

void TimeLineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().height() != event->oldSize().height()) {
        for (QLabel* label : m_timeLbls + m_spareLbls)
            label->move(label->x(), height() - kLabelBottom - kLabelHeight);
        for (QWidget* mark : m_markViews + m_spareMarks)
            mark->move(mark->x(), height() - kMarkHeight);
    }
    if (m_disableAutoResize)
        return;
    // Once shown, a resize keeps the scroll position.
    if (m_didInit)
        setProgress(m_progress);
    else
        updateTimeLine();
}

void TimeLineView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    endLostDrag();
}

void TimeLineView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace app
