#include "app/editor/timeline/BottomToolView.h"

#include "ui_BottomToolView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ProgressView.h"
#include "app/ui/UiImages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr int kTrackRightMargin = 12;

// The fraction within 0 to 1; not a number counts as 0.
double fractionOf(float value)
{
    return std::isnan(value) ? 0.0 : std::max(0.0, std::min(double(value), 1.0));
}

} // namespace

BottomToolView* BottomToolView::view(QWidget* parent)
{
    return new BottomToolView(parent);
}

BottomToolView::BottomToolView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::BottomToolView>())
{
    ui->setupUi(this);
    awakeFromNib();
}

BottomToolView::~BottomToolView()
{
    m_monitor.reset();
    ui->scaleSlider->setValueHander({});
}

void BottomToolView::awakeFromNib()
{
    setLayerBackground(this, HexColors::hex("#3F3D47"));
    setLayerBackground(ui->separateLine, QColor(Qt::black));
    QWidget* thumb = ui->progressSliderView;
    setLayer(thumb, {.background = HexColors::hex("#787878"), .cornerRadius = thumb->height() / 2.0});
    thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->scaleIV->setPixmap(
        UiImages::pixmap(QStringLiteral("edit_ic_timeline_zoom"), ui->scaleIV->size(), devicePixelRatioF()));
    ui->scaleIV->setToolTip(QCoreApplication::translate("BottomToolView", "Zoom to Fit Timeline"));
    ui->scaleSlider->setValueHander([this](int state, float) {
        if (m_scaleHander)
            m_scaleHander(this, state, scale());
    });
    ui->scaleSlider->setEnabled(true);
    setScale(0);
    thumb->setVisible(m_enableSlider);
    addTrack();
}

ProgressView* BottomToolView::scaleSlider() const
{
    return ui->scaleSlider;
}

QWidget* BottomToolView::progressSliderCV() const
{
    return ui->progressSliderCV;
}

QWidget* BottomToolView::progressSliderView() const
{
    return ui->progressSliderView;
}

float BottomToolView::scale() const
{
    return ui->scaleSlider->currentValue();
}

void BottomToolView::setScale(float scale)
{
    ui->scaleSlider->setCurrentValue(std::clamp(scale, 0.0f, 1.0f));
}

void BottomToolView::setProgress(float progress)
{
    m_progress = progress;
    updateProgressView();
}

void BottomToolView::setSliderPercent(float percent)
{
    m_sliderPercent = percent;
    updateProgressView();
}

void BottomToolView::setEnableSlider(bool enable)
{
    m_enableSlider = enable;
    ui->progressSliderView->setVisible(enable);
}

BottomToolView::ThumbFrame BottomToolView::thumbFrame(double trackWidth, float progress, float sliderPercent)
{
    ThumbFrame frame;
    frame.width = std::max(kMinimumThumbWidth, double(sliderPercent) * trackWidth);
    if (!std::isfinite(frame.width))
        frame.width = trackWidth;
    frame.x = fractionOf(progress) * (trackWidth - frame.width);
    return frame;
}

void BottomToolView::updateProgressView()
{
    QWidget* thumb = ui->progressSliderView;
    const ThumbFrame frame = thumbFrame(ui->progressSliderCV->width(), m_progress, m_sliderPercent);
    thumb->setGeometry(int(std::lround(frame.x)), thumb->y(), int(std::lround(frame.width)), thumb->height());
}

void BottomToolView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QWidget* track = ui->progressSliderCV;
    track->resize(std::max(0, width() - track->x() - kTrackRightMargin), track->height());
    updateProgressView();
}

void BottomToolView::addTrack()
{
    using platform::MouseEventKind;
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        MouseEventKind::LeftDown | MouseEventKind::LeftUp | MouseEventKind::LeftDragged,
        [this](const platform::MouseEvent& event) {
            monitoredEvent(event);
            return false;
        });
}

void BottomToolView::monitoredEvent(const platform::MouseEvent& event)
{
    if (event.widget != window() || !isVisible())
        return;
    QWidget* track = ui->progressSliderCV;
    const QPointF point = track->mapFromGlobal(event.globalPos);
    const bool inside = QRectF(track->rect()).contains(point);
    if (event.kind == platform::MouseEventKind::LeftDown && !inside)
        m_isDraging = false;
    if (!m_enableSlider)
        return;
    if (!m_isDraging && !inside)
        return;
    switch (event.kind) {
    case platform::MouseEventKind::LeftDown:
        event_down(point);
        break;
    case platform::MouseEventKind::LeftDragged:
        event_Drag(point);
        break;
    case platform::MouseEventKind::LeftUp:
        event_up(point);
        break;
    default:
        break;
    }
}

void BottomToolView::dragThumb(const QPointF& point, int phase)
{
    QWidget* thumb = ui->progressSliderView;
    const double room = ui->progressSliderCV->width() - thumb->width();
    const double x = std::max(0.0, std::min(point.x() - m_offsetX, room));
    thumb->move(int(std::lround(x)), thumb->y());
    // A thumb as wide as its track has nowhere to go: the fraction stays.
    if (room > 0)
        m_reportedFraction = float(x / room);
    if (m_sliderHander)
        m_sliderHander(this, phase, m_reportedFraction);
}

void BottomToolView::event_down(const QPointF& point)
{
    if (!QRectF(ui->progressSliderCV->rect()).contains(point))
        return;
    m_isDraging = true;
    const QRectF thumb = ui->progressSliderView->geometry();
    // A press beside the thumb centres it on the pointer; one on it keeps
    // the grab point.
    m_offsetX = thumb.contains(point) ? float(point.x() - thumb.x()) : float(thumb.width() / 2);
    m_reportedFraction = float(fractionOf(m_progress));
    dragThumb(point, SliderBegan);
}

void BottomToolView::event_Drag(const QPointF& point)
{
    if (m_isDraging)
        dragThumb(point, SliderChanged);
}

void BottomToolView::event_up(const QPointF& point)
{
    if (!m_isDraging)
        return;
    dragThumb(point, SliderEnded);
    m_isDraging = false;
}

} // namespace app
