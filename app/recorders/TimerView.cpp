#include "app/recorders/TimerView.h"

#include "ui_TimerView.h"

#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/TimerViewLayout.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

namespace app {

namespace {

// A clear frameless window at the recorder's level that never takes the
// pointer or the keyboard: the box shows through it, the user works past it.
QWidget* makeTimerOverlayWindow()
{
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                            Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowLevel(window, kMainMenuWindowLevel);
    return window;
}

QList<QRectF> timerDisplayFrames()
{
    QList<QRectF> frames;
    for (const QScreen* screen : QGuiApplication::screens())
        frames.append(screenRectFromGlobal(QRectF(screen->geometry())));
    return frames;
}

TextAttributes timerLineDefaults(const QLabel* label)
{
    TextAttributes defaults;
    defaults.font = label->font();
    return defaults;
}

} // namespace

struct TimerView::State
{
    Ui::TimerView ui;
    qint64 seconds = 0;
    std::function<void()> hander;
    bool showStatusBarIcon = false;
    AttributedString attributedAlertString;
    AttributedString subAttributeString;
    QString alertString;

    QPointer<QWidget> parentWindow;
    QRectF overlayFrame;  // the display, bottom-left screen terms
    QRectF box;           // the box in this view
    QPointF callerOrigin; // the caller's view in the overlay
    bool inOverlay = false;
    bool hidden = false;
    bool over = false; // ended or removed: nothing more happens

    QTimer timer;
    QElapsedTimer sinceStart;
    QPointer<QVariantAnimation> move;
};

TimerView* TimerView::view()
{
    return new TimerView();
}

TimerView::TimerView() : d(std::make_unique<State>())
{
    d->ui.setupUi(this);
    setLayer(d->ui.contentBGView,
             Layer{HexColors::colorWithHexStringAndAlphaValue(QStringLiteral("#201F24"), 0.88), 10, 0, {}});
    d->ui.timeLbl->setFont(UiFonts::boldSystem(120));
    setTextColor(d->ui.timeLbl, Qt::white);
    for (QLabel* line : {d->ui.alertLbl, d->ui.markText}) {
        line->setFont(UiFonts::system(14));
        setTextColor(line, Qt::white);
    }
    for (QLabel* image : {d->ui.alertIv, d->ui.markIV})
        setLayer(image, Layer{QColor(255, 255, 255, 26), 4, 0, {}});
    d->showStatusBarIcon = true;

    d->timer.setTimerType(Qt::PreciseTimer);
    d->timer.setInterval(1000);
    connect(&d->timer, &QTimer::timeout, this, &TimerView::timerInfo);
}

TimerView::~TimerView() = default;

qint64 TimerView::seconds() const
{
    return d->seconds;
}

void TimerView::setSeconds(qint64 seconds)
{
    d->seconds = seconds;
}

void TimerView::setHander(std::function<void()> hander)
{
    d->hander = std::move(hander);
}

void TimerView::setShowStatusBarIcon(bool show)
{
    d->showStatusBarIcon = show;
}

bool TimerView::showStatusBarIcon() const
{
    return d->showStatusBarIcon;
}

void TimerView::setAttributedAlertString(const AttributedString& text)
{
    d->attributedAlertString = text;
    QLabel* line = d->ui.alertLbl;
    setAttributedStringValue(line, text);
    const QSizeF size = text.boundingSize(QSizeF(200, 1000), timerLineDefaults(line));
    const auto frames = TimerViewLayout::mainLineFrames(d->ui.contentView->width(), size,
                                                        viewFrame(d->ui.timeLbl), viewFrame(line));
    setViewFrame(d->ui.timeLbl, frames.timeLbl);
    setViewFrame(line, frames.alertLbl);
    setViewFrame(d->ui.alertIv, frames.alertIv);
}

void TimerView::setSubAttributeString(const AttributedString& text)
{
    d->subAttributeString = text;
    QLabel* line = d->ui.markText;
    setAttributedStringValue(line, text);
    const QRectF mainLine = viewFrame(d->ui.alertLbl);
    const QSizeF size = text.boundingSize(QSizeF(mainLine.width(), 1000), timerLineDefaults(line));
    const auto frames = TimerViewLayout::subLineFrames(d->ui.contentView->width(), size, mainLine);
    setViewFrame(line, frames.markText);
    setViewFrame(d->ui.markIV, frames.markIV);
}

void TimerView::setAlertString(const QString& text)
{
    d->alertString = text;
    QLabel* line = d->ui.alertLbl;
    setPlainStringValue(line, text);
    const QRectF mainLine = viewFrame(line);
    const qreal height = boundingSizeForText(text, line->font(), QSizeF(mainLine.width() - 8, 1000)).height();
    setViewFrame(d->ui.markIV,
                 TimerViewLayout::plainMainLineMarkImage(mainLine, height, viewFrame(d->ui.markIV)));
}

void TimerView::showInView(QWidget* view, const QRectF& frame)
{
    if (!d->parentWindow)
        d->parentWindow = makeTimerOverlayWindow();

    const QPointF windowCentre = windowFrame(view->window()).center();
    d->overlayFrame = TimerViewLayout::displayFrameAt(timerDisplayFrames(), windowCentre);

    const QRectF bounds(QPointF(0, 0), QSizeF(view->size()));
    const QRectF area = TimerViewLayout::fittedRect(frame, QSizeF(d->ui.contentView->size()), bounds);
    d->callerOrigin = viewRectInScreen(view).topLeft() - d->overlayFrame.topLeft();
    const QPointF centre = area.center() + d->callerOrigin;

    d->box = TimerViewLayout::boxFrame(centre);
    setParent(d->parentWindow);
    d->inOverlay = true;
    placeOverlay();
    show();
}

void TimerView::startTimer()
{
    d->sinceStart.start();
    // Started before the first tick, so that a count that ends at once stops it.
    d->timer.start();
    timerInfo();
}

void TimerView::timerInfo()
{
    const qint64 elapsed = TimerViewLayout::elapsedWholeSeconds(d->sinceStart.elapsed());
    d->ui.timeLbl->setText(QString::number(TimerViewLayout::countdownDigit(d->seconds, elapsed)));
    if (elapsed >= d->seconds) {
        d->timer.stop();
        moveToTopStatus();
    }
}

void TimerView::moveToTopStatus()
{
    const RecordingStatusItem* item = RecorderSurroundings::statusItem();
    const QPointF anchor =
        screenPointFromGlobal(item ? item->mainItemOrigin() : RecordingStatusItem::mainDisplayCorner());
    const qreal moveViewWidth = item ? item->moveViewFrame().width() : 0;
    startAnimation(TimerViewLayout::moveEndPoint(anchor, d->overlayFrame.x(), moveViewWidth));
}

void TimerView::startAnimation(const QPointF& endPoint)
{
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(d->box);
    animation->setEndValue(
        QRectF(endPoint, QSizeF(TimerViewLayout::kMoveEndSide, TimerViewLayout::kMoveEndSide)));
    animation->setDuration(int(TimerViewLayout::kMoveSeconds * 1000));
    connect(animation, &QVariantAnimation::valueChanged, this, [this, animation](const QVariant& value) {
        d->box = value.toRectF();
        placeOverlay();
        if (d->parentWindow)
            setAlphaValue(d->parentWindow, 1 - animation->currentTime() / qreal(animation->duration()));
    });
    d->move = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);

    platform::Dispatch::after(TimerViewLayout::kMoveSeconds, [self = QPointer<TimerView>(this)] {
        if (self)
            self->finishMove();
    });
}

void TimerView::finishMove()
{
    if (d->over)
        return;
    // The delay and the animation end together; the box ends at its end frame.
    if (d->move)
        d->move->setCurrentTime(d->move->duration());
    const std::function<void()> hander = d->hander;
    takeDown();
    if (hander)
        hander();
}

void TimerView::removeFromSuperview()
{
    takeDown();
}

void TimerView::takeDown()
{
    d->over = true;
    d->timer.stop();
    if (d->move)
        d->move->stop();
    d->inOverlay = false;
    if (d->parentWindow) {
        d->parentWindow->hide();
        // The overlay holds this view: both go once the caller's code has run.
        d->parentWindow->deleteLater();
        d->parentWindow = nullptr;
    }
}

void TimerView::updateFrame(const QRectF& frame)
{
    // The box is centred on the new area as on the first: moving the whole
    // view to the area's origin would carry the box off the area by as much
    // again.
    const QRectF reference =
        d->inOverlay ? QRectF(QPointF(0, 0), d->overlayFrame.size()) : visibleFrameOfScreen(nullptr);
    const QRectF area = TimerViewLayout::fittedRect(frame, QSizeF(d->ui.contentView->size()), reference);
    d->box = TimerViewLayout::boxFrame(area.center() + d->callerOrigin);
    placeOverlay();
}

bool TimerView::isVisable() const
{
    return d->inOverlay;
}

void TimerView::setVisible(bool visible)
{
    d->hidden = !visible;
    // Before it is shown the view has no window to show it in.
    if (!parentWidget())
        return;
    QWidget::setVisible(visible);
    updateOverlayVisibility();
}

void TimerView::placeOverlay()
{
    if (!d->inOverlay || !d->parentWindow)
        return;
    const QRectF onScreen = d->box.translated(d->overlayFrame.topLeft());
    setWindowFrame(d->parentWindow, onScreen);
    const QRect inWindow(QPoint(0, 0), d->parentWindow->size());
    setGeometry(inWindow);
    d->ui.contentView->setGeometry(inWindow);
    updateOverlayVisibility();
}

void TimerView::updateOverlayVisibility()
{
    if (!d->parentWindow)
        return;
    // No display holds the caller's window: nothing is seen, the count still runs.
    const bool seen = d->inOverlay && !d->hidden && !d->overlayFrame.isEmpty();
    if (seen != d->parentWindow->isVisible())
        d->parentWindow->setVisible(seen);
}

QRectF TimerView::overlayFrame() const
{
    return d->overlayFrame;
}

QRectF TimerView::boxFrame() const
{
    return d->box;
}

QWidget* TimerView::overlayWindow() const
{
    return d->parentWindow;
}

bool TimerView::isCounting() const
{
    return d->timer.isActive();
}

QWidget* TimerView::contentView() const
{
    return d->ui.contentView;
}
QLabel* TimerView::timeLbl() const
{
    return d->ui.timeLbl;
}
QLabel* TimerView::alertLbl() const
{
    return d->ui.alertLbl;
}
QLabel* TimerView::alertIv() const
{
    return d->ui.alertIv;
}
QLabel* TimerView::markText() const
{
    return d->ui.markText;
}
QLabel* TimerView::markIV() const
{
    return d->ui.markIV;
}

} // namespace app
