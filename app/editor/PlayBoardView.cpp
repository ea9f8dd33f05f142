#include "app/editor/PlayBoardView.h"

#include "ui_PlayBoardView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PlayerTimeLine.h"
#include "app/ui/PointerMoves.h"
#include "app/ui/ProgressView.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ZTMoveView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr int kKnobSize = 18;
constexpr qreal kPanelRadius = 10;
constexpr qreal kTimeBoxRadius = 6;
// The bar's lower edge lies this far into the strip; the time box floats
// this far above the strip.
constexpr int kBarBottomInStrip = 14;
constexpr int kTimeBoxLift = 26;
constexpr int kExitMargin = 12;
constexpr double kBarHeightTolerance = 0.1;

QColor withAlpha(const QColor& base, qreal alpha)
{
    QColor color = base;
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

PlayBoardView* PlayBoardView::view(QWidget* parent)
{
    return new PlayBoardView(parent);
}

PlayBoardView::PlayBoardView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::PlayBoardView>())
{
    ui->setupUi(this);
    awakeFromNib();
}

PlayBoardView::~PlayBoardView()
{
    m_moveMonitor.reset();
    ui->volumePV->setValueHander({});
}

float PlayBoardView::progressRatio(float currentTime, float duration)
{
    const float ratio = currentTime / duration;
    if (duration == 0 || std::isnan(ratio) || ratio < 0)
        return 0;
    return std::min(ratio, 1.0f);
}

void PlayBoardView::awakeFromNib()
{
    setAttribute(Qt::WA_StyledBackground);
    setLayerBackground(this, HexColors::hex("#1A1A1A"));
    loadSettingView();
    // Moves over other windows of ours arrive here; leaving the board stands
    // in for moves elsewhere on the screen.
    m_moveMonitor = watchPointerMoves(this, [this](QPointF globalPos) { pointerMoved(globalPos); });
    setVisible(m_needShow);
    for (QWidget* part :
         {static_cast<QWidget*>(ui->timeLineView), static_cast<QWidget*>(ui->timeLineCV), ui->tlTimeBoxView})
        part->setParent(ui->playContentView);
    ui->timeLineView->show();
    QPointer<PlayBoardView> weak(this);
    ui->timeLineCV->setMouseDownHandle([weak](const platform::MouseEvent& event) {
        if (weak)
            weak->mouseDown(weak->boardPoint(event));
    });
    ui->timeLineCV->setDragHandle([weak](const platform::MouseEvent& event) {
        if (weak)
            weak->mouseDragged(weak->boardPoint(event));
    });
    ui->timeLineCV->setMouseUpHandle([weak](const platform::MouseEvent& event) {
        if (weak)
            weak->mouseUp(weak->boardPoint(event));
    });
    connect(ui->playBtn, &QPushButton::clicked, this, &PlayBoardView::playAction);
    connect(ui->volumeBtn, &QPushButton::clicked, this, &PlayBoardView::audioVolumeAction);
    connect(ui->exitBtn, &QPushButton::clicked, this, &PlayBoardView::exitPreviewAction);
    // Reverse and fast forward have no place in the preview.
    for (QWidget* unused : {static_cast<QWidget*>(ui->reseveBtn), static_cast<QWidget*>(ui->prePlayBtn)})
        unused->hide();
    ui->timeLineCV->hide();
    layoutViews();
    updatePlayStatus();
}

void PlayBoardView::loadSettingView()
{
    setLayer(ui->settingCV, Layer{std::nullopt, kPanelRadius});
    setLayerBackground(ui->settingBG, Qt::black);
    setAlphaValue(ui->settingBG, 0.5);
    setLayerBackground(ui->timeLineView, withAlpha(Qt::white, 0.1));
    setLayer(ui->timeLineProgressView, Layer{HexColors::accentColor(), kThinBarHeight / 2.0});
    setLayer(ui->tlTimeBoxView, Layer{withAlpha(Qt::black, 0.5), kTimeBoxRadius});
    ui->tlTimeBoxView->hide();
    ui->reseveLbl->hide();
    ui->prePlayLbl->hide();
    for (QLabel* knob : {ui->timeLineSlider, ui->timeLineSlider01}) {
        knob->setPixmap(UiImages::pixmap(QStringLiteral("play_timeline_knob"), QSize(kKnobSize, kKnobSize),
                                         devicePixelRatioF()));
        knob->hide();
    }
    for (QLabel* label : {ui->timeLineLbl, ui->tlTimeBoxLbl, ui->titleLbl}) {
        label->setFont(UiFonts::system(12));
        setTextColor(label, Qt::white);
    }
    ui->volumePV->setEnabled(true);
    ui->volumeBtn->setEnabled(true);
    QPointer<PlayBoardView> weak(this);
    ui->volumePV->setValueHander([weak](int, float value) {
        if (weak)
            weak->volumeChanged(value);
    });
    ui->volumePV->setCurrentValue(1.0f);
    setAudioEnable(true);
    ui->exitBtn->setIcon(UiImages::icon(QStringLiteral("edit_ic_zoom_small")));
    ui->timeLineLbl->setText(QStringLiteral("--:--/--:--"));
}

// --- Showing the play view ---

void PlayBoardView::setNeedShow(bool needShow)
{
    if (needShow == m_needShow)
        return;
    m_needShow = needShow;
    setVisible(needShow);
    if (!m_playView)
        return;
    if (needShow) {
        // A hidden board has not heard of its size yet.
        layoutViews();
        m_playSuperView = m_playView->parentWidget();
        ui->volumePV->setCurrentValue(1.0f);
        m_playView->setParent(ui->playContentView);
        m_playView->stackUnder(ui->timeLineView);
        centre(m_playView);
        m_playView->show();
        raise();
    } else if (m_playSuperView) {
        m_playView->setParent(m_playSuperView);
        m_playView->lower();
        centre(m_playView);
        m_playView->show();
    }
}

void PlayBoardView::centre(QWidget* view)
{
    const QWidget* parent = view->parentWidget();
    view->move((parent->width() - view->width()) / 2, (parent->height() - view->height()) / 2);
}

// --- State ---

void PlayBoardView::setIsPlaying(bool isPlaying)
{
    m_isPlaying = isPlaying;
    updatePlayStatus();
}

void PlayBoardView::setDuration(float duration)
{
    m_duration = duration;
    updateTimeLine();
    updatePlayStatus();
}

void PlayBoardView::setCurrentTime(float currentTime)
{
    m_currentTime = currentTime;
    updateTimeLine();
    updatePlayStatus();
}

void PlayBoardView::setIsDraging(bool isDraging)
{
    m_isDraging = isDraging;
    ui->tlTimeBoxView->setVisible(isDraging);
}

void PlayBoardView::setAudioEnable(bool enable)
{
    m_audioEnable = enable;
    ui->volumeBtn->setCheckable(true);
    ui->volumeBtn->setChecked(enable);
    ui->volumeBtn->setIcon(UiImages::icon(enable ? QStringLiteral("record_ic_sound.pdf")
                                                 : QStringLiteral("record_ic_sound_none.pdf")));
}

void PlayBoardView::setVolume(float volume)
{
    m_volume = volume;
    ui->volumePV->setCurrentValue(volume);
    if (m_audioEnable && volume < kSilentBelow)
        setAudioEnable(false);
    else if (!m_audioEnable && volume >= kSilentBelow)
        setAudioEnable(true);
    m_cacheVolume = volume;
}

// --- Actions ---

void PlayBoardView::playAction()
{
    m_isPlaying = !m_isPlaying;
    updatePlayStatus();
    if (m_playStatusHander)
        m_playStatusHander(this, m_isPlaying);
}

void PlayBoardView::exitPreviewAction()
{
    if (m_previewStatusHander)
        m_previewStatusHander(this, false);
}

void PlayBoardView::volumeChanged(float value)
{
    bool enableChanged = false;
    if (m_audioEnable && value < kSilentBelow) {
        setAudioEnable(false);
        enableChanged = true;
    } else if (!m_audioEnable && value >= kSilentBelow) {
        setAudioEnable(true);
        enableChanged = true;
    }
    setVolume(value);
    m_cacheVolume = value;
    reportVolume(enableChanged);
}

void PlayBoardView::audioVolumeAction()
{
    setAudioEnable(!m_audioEnable);
    if (m_audioEnable) {
        setVolume(m_cacheVolume);
    } else {
        // Off keeps the volume to come back to.
        m_volume = 0;
        ui->volumePV->setCurrentValue(0);
    }
    reportVolume(true);
}

void PlayBoardView::reportVolume(bool enableChanged)
{
    if (m_volumeHander)
        m_volumeHander(this, m_audioEnable, enableChanged, m_volume);
}

// --- Scrubbing ---

void PlayBoardView::scrubTo(double x)
{
    if (m_duration <= kShortestScrubbable)
        return;
    const double fraction = width() > 0 ? std::clamp(x / width(), 0.0, 1.0) : 0.0;
    m_dragDuration = float(fraction * m_duration);
    seekTime(std::int64_t(fraction * m_duration * kSeekTimescale), kSeekTimescale);
}

void PlayBoardView::mouseDown(const QPointF& point)
{
    const double x = std::clamp(point.x(), 0.0, double(width()));
    const QPointF inBar = ui->timeLineView->mapFrom(this, QPointF(x, point.y()));
    if (!QRectF(ui->timeLineView->rect()).contains(inBar))
        return;
    m_needRecoverPlayStatus = m_isPlaying;
    if (m_isPlaying) {
        m_isPlaying = false;
        if (m_playStatusHander)
            m_playStatusHander(this, false);
    }
    updatePlayStatus();
    setIsDraging(true);
    scrubTo(x);
    updateTimeLine();
}

void PlayBoardView::mouseDragged(const QPointF& point)
{
    if (!m_isDraging)
        return;
    scrubTo(std::min(point.x(), double(width())));
    updateTimeLine();
}

void PlayBoardView::mouseUp(const QPointF& point)
{
    if (!m_isDraging)
        return;
    scrubTo(std::min(point.x(), double(width())));
    if (m_needRecoverPlayStatus) {
        m_isPlaying = true;
        if (m_playStatusHander)
            m_playStatusHander(this, true);
    }
    updatePlayStatus();
    setIsDraging(false);
    updateTimeLine();
}

void PlayBoardView::seekTime(std::int64_t value, std::int64_t timescale)
{
    const float seconds = float(double(value) / double(timescale));
    setCurrentTime(seconds);
    if (m_seekTimeHander)
        m_seekTimeHander(this, seconds);
}

QPointF PlayBoardView::boardPoint(const platform::MouseEvent& event) const
{
    return mapFromGlobal(event.globalPos);
}

void PlayBoardView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position());
}

void PlayBoardView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    mouseDragged(event->position());
}

void PlayBoardView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseUp(event->position());
}

// --- Hover and layout ---

void PlayBoardView::pointerMoved(const QPointF& globalPos)
{
    if (!isVisible())
        return;
    const QPointF point = mapFromGlobal(globalPos);
    ui->timeLineCV->setVisible(QRectF(rect()).contains(point));
    const QPointF inBar = ui->timeLineView->mapFromGlobal(globalPos);
    const bool near = QRectF(QPointF(), QSizeF(ui->timeLineCV->size())).contains(inBar);
    setBarTall(near || m_isDraging);
}

void PlayBoardView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    pointerMoved(QCursor::pos());
}

void PlayBoardView::setBarTall(bool tall)
{
    const int target = tall ? kTallBarHeight : kThinBarHeight;
    QWidget* bar = ui->timeLineView;
    if (std::abs(bar->height() - target) <= kBarHeightTolerance)
        return;
    // The bar grows upwards from its lower edge.
    bar->setGeometry(bar->x(), bar->geometry().bottom() + 1 - target, bar->width(), target);
    ui->timeLineSlider->setVisible(tall);
    ui->timeLineSlider01->setVisible(tall);
    updateTimeLine();
}

void PlayBoardView::layoutViews()
{
    const int w = width();
    const int h = height();
    ui->playContentView->setGeometry(rect());
    ui->titleLbl->setGeometry(0, ui->titleLbl->y(), w, ui->titleLbl->height());
    const int stripTop = h - kStripHeight;
    ui->timeLineCV->setGeometry(0, stripTop, w, kStripHeight);
    ui->settingCV->setGeometry(ui->timeLineCV->rect());
    ui->settingBG->setGeometry(ui->settingCV->rect());
    ui->settingBG->lower();
    ui->exitBtn->move(w - kExitMargin - ui->exitBtn->width(), ui->exitBtn->y());
    const int barHeight = ui->timeLineView->height();
    ui->timeLineView->setGeometry(0, stripTop + kBarBottomInStrip - barHeight, w, barHeight);
    ui->tlTimeBoxView->move(ui->tlTimeBoxView->x(), stripTop - kTimeBoxLift);
    ui->timeLineCV->raise();
    ui->timeLineView->raise();
    ui->tlTimeBoxView->raise();
    if (m_playView && m_playView->parentWidget() == ui->playContentView)
        centre(m_playView);
    updateTimeLine();
}

void PlayBoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void PlayBoardView::updatePlayStatus()
{
    ui->playBtn->setIcon(UiImages::icon(m_isPlaying ? QStringLiteral("play_ic_pause.pdf")
                                                    : QStringLiteral("play_ic_play.pdf")));
}

void PlayBoardView::updateTimeLine()
{
    const float time = m_isDraging ? m_dragDuration : m_currentTime;
    const PlayerTimeLine::TimeTexts texts = PlayerTimeLine::timeTexts(m_duration, time);
    ui->timeLineLbl->setText(texts.timeLine);
    ui->tlTimeBoxLbl->setText(texts.timeBox);

    QWidget* bar = ui->timeLineView;
    ui->timeLineImageView->setGeometry(bar->rect());
    const PlayerTimeLine::Layout layout = PlayerTimeLine::layout(progressRatio(time, m_duration), width(),
                                                                 bar->height(), ui->tlTimeBoxView->width());
    ui->timeLineProgressView->setGeometry(0, 0, layout.progressWidth, bar->height());
    setLayer(ui->timeLineProgressView, Layer{HexColors::accentColor(), layout.progressCornerRadius});
    ui->tlTimeBoxView->move(int(std::lround(layout.timeBoxX)), ui->tlTimeBoxView->y());

    const QPoint knob = layout.knobCentre.toPoint() - QPoint(kKnobSize / 2, kKnobSize / 2);
    ui->timeLineSlider01->setGeometry(
        QRect(ui->settingCV->mapFrom(this, bar->mapTo(this, knob)), QSize(kKnobSize, kKnobSize)));
    ui->timeLineSlider->setGeometry(
        QRect(ui->timeLineCV->mapFrom(this, bar->mapTo(this, knob)), QSize(kKnobSize, kKnobSize)));
}

QWidget* PlayBoardView::playContentView() const
{
    return ui->playContentView;
}
ZTMoveView* PlayBoardView::timeLineCV() const
{
    return ui->timeLineCV;
}
QWidget* PlayBoardView::timeLineView() const
{
    return ui->timeLineView;
}
QWidget* PlayBoardView::timeLineProgressView() const
{
    return ui->timeLineProgressView;
}
QLabel* PlayBoardView::timeLineSlider() const
{
    return ui->timeLineSlider;
}
QWidget* PlayBoardView::tlTimeBoxView() const
{
    return ui->tlTimeBoxView;
}
QLabel* PlayBoardView::tlTimeBoxLbl() const
{
    return ui->tlTimeBoxLbl;
}
QPushButton* PlayBoardView::playBtn() const
{
    return ui->playBtn;
}
QPushButton* PlayBoardView::volumeBtn() const
{
    return ui->volumeBtn;
}
QLabel* PlayBoardView::timeLineLbl() const
{
    return ui->timeLineLbl;
}
ProgressView* PlayBoardView::volumePV() const
{
    return ui->volumePV;
}

} // namespace app
