#include "app/home/TutorialPlayView.h"

#include "ui_TutorialPlayView.h"

#include "app/ui/PlayerTimeLine.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PointerMoves.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/media/MediaPlayer.h"

#include <QCursor>
#include <QMouseEvent>
#include <QSlider>
#include <QWindow>

#include <cmath>
#include <limits>

namespace app {

namespace {

constexpr int kThinBarHeight = 6;
constexpr int kTallBarHeight = 10;
constexpr int kKnobSize = 18;
constexpr qreal kTimeBoxCornerRadius = 6;
// Below this the item has no length worth seeking in.
constexpr double kShortestSeekableDuration = 0.1;
constexpr double kPlayingRateForSeek = 0.1;

QColor tutorialTimeLineColor(Qt::GlobalColor base, qreal alpha)
{
    QColor color(base);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

void TutorialPlayView::setUpTimeLine()
{
    setLayerBackground(ui->timeLineView, tutorialTimeLineColor(Qt::white, 0.1));
    setLayer(ui->timeLineProgressView, Layer{HexColors::accentColor(), kThinBarHeight / 2.0});
    setLayer(ui->tlTimeBoxView, Layer{tutorialTimeLineColor(Qt::black, 0.5), kTimeBoxCornerRadius});
    ui->tlTimeBoxLbl->setFont(UiFonts::system(12));
    setTextColor(ui->tlTimeBoxLbl, Qt::white);
    ui->tlTimeBoxView->hide();
    for (QLabel* knob : {ui->timeLineSlider, ui->timeLineSlider01}) {
        knob->setPixmap(UiImages::pixmap(QStringLiteral("play_timeline_knob"), QSize(kKnobSize, kKnobSize),
                                         devicePixelRatioF()));
        knob->resize(kKnobSize, kKnobSize);
        knob->hide();
    }
    m_moveMonitor = watchPointerMoves(this, [this](QPointF globalPos) { pointerMoved(globalPos); });
}

double TutorialPlayView::itemDuration() const
{
    return m_player ? m_player->duration() : std::numeric_limits<double>::quiet_NaN();
}

void TutorialPlayView::updateTimeLine()
{
    const double duration = itemDuration();
    const double position =
        m_isDraging ? m_dragDuration
                    : (m_player ? m_player->currentTime() : std::numeric_limits<double>::quiet_NaN());
    const PlayerTimeLine::TimeTexts texts = PlayerTimeLine::timeTexts(duration, position);
    ui->timeLineLbl->setText(texts.timeLine);
    m_tbTimeLineLbl->setText(texts.timeLine);
    ui->tlTimeBoxLbl->setText(texts.timeBox);

    const float ratio = PlayerTimeLine::ratio(position, duration);
    QWidget* bar = ui->timeLineView;
    ui->timeLineImageView->setGeometry(bar->rect());
    const PlayerTimeLine::Layout layout =
        PlayerTimeLine::layout(ratio, width(), bar->height(), ui->tlTimeBoxView->width());
    ui->timeLineProgressView->setGeometry(0, 0, layout.progressWidth, bar->height());
    Layer progressLayer = layerOf(ui->timeLineProgressView);
    if (progressLayer.cornerRadius != layout.progressCornerRadius) {
        progressLayer.cornerRadius = layout.progressCornerRadius;
        setLayer(ui->timeLineProgressView, progressLayer);
    }
    ui->tlTimeBoxView->move(int(std::lround(layout.timeBoxX)), ui->tlTimeBoxView->y());

    const QPoint knobCentre = bar->mapTo(this, layout.knobCentre.toPoint());
    const QRect knob(knobCentre - QPoint(kKnobSize / 2, kKnobSize / 2), QSize(kKnobSize, kKnobSize));
    ui->timeLineSlider01->setGeometry(knob.translated(-ui->settingCV->mapTo(this, QPoint())));
    ui->timeLineSlider->setGeometry(knob.translated(-ui->timeLineCV->mapTo(this, QPoint())));

    if (m_progressSlider)
        m_progressSlider->setValue(int(ratio * 100));
}

void TutorialPlayView::seekTime(double time)
{
    if (!m_player)
        return;
    const PlayerTimeLine::SeekTolerances tolerances =
        PlayerTimeLine::seekTolerances(time, itemDuration());
    m_player->seek(time, tolerances.before, tolerances.after);
}

void TutorialPlayView::setIsDraging(bool isDraging)
{
    m_isDraging = isDraging;
    ui->tlTimeBoxView->setVisible(isDraging);
}

void TutorialPlayView::progressChanged(QSlider* slider)
{
    setIsDraging(true);
    const double duration = itemDuration();
    if (duration > kShortestSeekableDuration) {
        m_dragDuration = duration * slider->value() / 100;
        seekTime(PlayerTimeLine::onSeekGrid(m_dragDuration));
    }
    updatePlayStatus();
    setIsDraging(false);
}

void TutorialPlayView::pointerMoved(const QPointF& globalPos)
{
    const QPointF point = QPointF(mapFromGlobal(globalPos.toPoint()));
    const bool inside = QRectF(rect()).contains(point);
    if (inside || m_isFullScreen) {
        if (m_titleBar->isHidden()) {
            m_titleBar->show();
            ui->timeLineCV->show();
        }
    } else if (!m_titleBar->isHidden()) {
        m_titleBar->hide();
        ui->timeLineCV->hide();
    }
    const bool over = ui->timeLineCV->rect().contains(ui->timeLineCV->mapFrom(this, point.toPoint()));
    setTimeLineTall(over || m_isDraging);
}

void TutorialPlayView::setTimeLineTall(bool tall)
{
    const int target = tall ? kTallBarHeight : kThinBarHeight;
    QWidget* bar = ui->timeLineView;
    if (std::abs(bar->height() - target) <= 0.1)
        return;
    // The bar grows upwards from the picture's bottom edge.
    bar->setGeometry(bar->x(), bar->geometry().bottom() + 1 - target, bar->width(), target);
    ui->timeLineSlider->setVisible(tall);
    ui->timeLineSlider01->setVisible(tall);
    updateTimeLine();
}

void TutorialPlayView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    pointerMoved(QCursor::pos());
}

QPointF TutorialPlayView::seekPoint(const QPointF& windowPos) const
{
    return QPointF(std::clamp(windowPos.x(), 0.0, double(width())), windowPos.y());
}

bool TutorialPlayView::seekTo(double x)
{
    const double duration = itemDuration();
    if (!(duration > kShortestSeekableDuration))
        return false;
    m_dragDuration = PlayerTimeLine::positionAt(duration, x, width());
    seekTime(PlayerTimeLine::onSeekGrid(m_dragDuration));
    return true;
}

void TutorialPlayView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = seekPoint(event->position());
    if (!ui->timeLineView->rect().contains(ui->timeLineView->mapFrom(this, point.toPoint())))
        return;
    m_needRecoverPlayStatus = m_player && std::abs(m_player->rate()) > kPlayingRateForSeek;
    if (m_player)
        m_player->setRate(0);
    updatePlayStatus();
    setIsDraging(true);
    seekTo(point.x());
    updateTimeLine();
}

void TutorialPlayView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_isDraging)
        return;
    if (seekTo(seekPoint(event->position()).x()))
        updateTimeLine();
}

void TutorialPlayView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (m_isDraging) {
        seekTo(seekPoint(event->position()).x());
        if (m_needRecoverPlayStatus && m_player)
            m_player->setRate(1);
        updatePlayStatus();
    }
    setIsDraging(false);
}

} // namespace app
