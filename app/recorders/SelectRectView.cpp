#include "app/recorders/SelectRectView.h"

#include "app/recorders/PickerDesktop.h"
#include "app/recorders/PickerMonitors.h"
#include "app/recorders/PickerRules.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "platform/display/DesktopSpace.h"
#include "platform/display/WindowList.h"
#include "platform/display/WindowShape.h"
#include "platform/foundation/Localized.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <optional>

namespace app {

namespace {

const QString kPickerBlue = QStringLiteral("#3B99FC");
const QSizeF kResizeHandleSize(10, 10);
const QSizeF kMoveHandleSize(20, 20);
const QSize kSizeLabelSize(90, 22);
constexpr int kUsageTipWidth = 360;
constexpr int kUsageTipGap = 40;
constexpr int kTipFontPixels = 12;
constexpr qreal kMaskAlpha = 0.3;

QLabel* makePickerLabel(QWidget* parent, const Layer& layer, const QColor& textColor)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(kTipFontPixels);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayer(label, layer);
    setTextColor(label, textColor);
    label->hide();
    return label;
}

// The width of the tip's text laid out in a box `boxWidth` wide, plus its margins.
qreal pickerTipWidth(const QLabel* label, qreal boxWidth)
{
    if (label->text().isEmpty())
        return 30;
    const QFontMetricsF metrics(label->font());
    return metrics.boundingRect(QRectF(0, 0, boxWidth, 1e6), Qt::TextWordWrap, label->text()).width() + 30;
}

QRectF pickerHandleFrame(PickerHandle handle, const QRectF& crop)
{
    return PickerRules::handleFrame(handle, crop,
                                    handle == PickerHandle::Move ? kMoveHandleSize : kResizeHandleSize);
}

bool escapeModifiersHeld(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

struct SelectRectView::State
{
    QRectF cropRect;
    QRectF selectRect;
    quint32 selectWindow = 0;
    quint32 displayID = 0;
    bool didFinishPicker = false;
    bool enabled = true;
    bool cancelWindowRecord = false;
    bool needScaleLock = false;
    QSizeF lockScale;
    PickerMinAndMaxX extent;

    QPointF startPoint;
    bool didMove = false;
    std::optional<PickerHandle> mSelectView;
    QPointF mStartPosition;

    bool resizeHandlesHidden = true;
    bool moveHandleHidden = true;
    bool windowTipHidden = true;
    bool qualityHidden = true;
    QLabel* qualityLbl = nullptr;
    QLabel* windowAlertLbl = nullptr;
    QLabel* selectAlertLbl = nullptr;
    std::unique_ptr<PickerMonitors> monitors;

    SelectHander selectHander;
    ShouldUpdateHander shouldUpdateHander;
    QuitHander quitHander;
    ScaleSelectRectHandle scaleSelectRectHandle;

    std::optional<QSizeF> lockRatio() const
    {
        if (!needScaleLock || lockScale.width() <= 0 || lockScale.height() <= 0)
            return std::nullopt;
        return lockScale;
    }
    bool handleHidden(PickerHandle handle) const
    {
        return handle == PickerHandle::Move ? moveHandleHidden : resizeHandlesHidden;
    }
};

SelectRectView::SelectRectView(QWidget* parent) : QWidget(parent), d(std::make_unique<State>())
{
    const QColor tipText(255, 255, 255, int(0.87 * 255));
    const QColor labelBackground(0, 0, 0, int(0.43 * 255));
    d->qualityLbl = makePickerLabel(this, Layer{labelBackground, 4}, Qt::white);
    d->qualityLbl->setFixedSize(kSizeLabelSize);
    d->qualityLbl->setWordWrap(false);
    d->windowAlertLbl = makePickerLabel(this, Layer{labelBackground, 4}, tipText);
    d->windowAlertLbl->setText(platform::localized(
        "All activities in the window can be recorded even if the selected window moves, or is covered."));
    d->selectAlertLbl = makePickerLabel(this, Layer{QColor(51, 51, 51, int(0.97 * 255)), 8}, Qt::white);
    d->selectAlertLbl->setText(
        platform::localized("Click a window to record that window, or the desktop to record the whole screen. "
                            "Drag to record part of the screen. End recording from the status icon."));
    d->selectAlertLbl->setContentsMargins(12, 8, 12, 8);
    d->selectAlertLbl->setFixedWidth(kUsageTipWidth);

    d->monitors = std::make_unique<PickerMonitors>(
        this, [this](QWindow* window, QEvent* event) { return localEvent(window, event); },
        [this](const QMouseEvent& event) {
            if (event.buttons() & Qt::LeftButton)
                dragged(event);
            else
                moved(event);
        });
    setCropRect(QRectF());
    setDidFinishPicker(false);
    setPickerEnabled(true);
    addMonitor();
    d->extent = PickerDesktop::getMinAndMaxX();
}

SelectRectView::~SelectRectView()
{
    removeMonitor();
}

QRectF SelectRectView::cropRect() const
{
    return d->cropRect;
}

void SelectRectView::setCropRect(const QRectF& rect)
{
    const QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    d->cropRect = PickerRules::roundedToPixels(rect, scale);
    d->qualityHidden = (d->cropRect.width() == 0 && d->cropRect.height() == 0) || !d->enabled;
    d->qualityLbl->setText(PickerRules::sizeLabelText(d->cropRect, scale));
    refresh();
}

QRectF SelectRectView::selectRect() const
{
    return d->selectRect;
}

quint32 SelectRectView::selectWindow() const
{
    return d->selectWindow;
}

void SelectRectView::setSelectWindow(quint32 window)
{
    d->selectWindow = window;
    if (window != 0)
        setCancelWindowRecord(false);
    applyWindowTipRule();
    refresh();
}

quint32 SelectRectView::displayID() const
{
    return d->displayID;
}

bool SelectRectView::didFinishPicker() const
{
    return d->didFinishPicker;
}

void SelectRectView::setDidFinishPicker(bool finished)
{
    d->didFinishPicker = finished;
    if (!finished) {
        d->selectRect = QRectF();
        setSelectWindow(0);
    }
    applyResizeHandleRule();
    applyMoveHandleRule();
    refresh();
}

bool SelectRectView::pickerEnabled() const
{
    return d->enabled;
}

void SelectRectView::setPickerEnabled(bool enabled)
{
    d->enabled = enabled;
    d->monitors->setTakingInput(enabled);
    hiddenSelectViews(!enabled);
}

bool SelectRectView::cancelWindowRecord() const
{
    return d->cancelWindowRecord;
}

void SelectRectView::setCancelWindowRecord(bool cancel)
{
    d->cancelWindowRecord = cancel;
    applyWindowTipRule();
    applyMoveHandleRule();
    refresh();
}

bool SelectRectView::needScaleLock() const
{
    return d->needScaleLock;
}

void SelectRectView::setNeedScaleLock(bool lock)
{
    d->needScaleLock = lock;
}

QSizeF SelectRectView::lockScale() const
{
    return d->lockScale;
}

void SelectRectView::setLockScale(const QSizeF& scale)
{
    d->lockScale = scale;
}

qreal SelectRectView::minOringX() const
{
    return d->extent.minOringX;
}

qreal SelectRectView::maxOringX() const
{
    return d->extent.maxOringX;
}

void SelectRectView::selectCropRect(const QRectF& rect)
{
    setCropRect(rect);
    d->displayID = PickerDesktop::displayIDForLocalArea(window(), d->cropRect);
    d->selectRect = d->cropRect;
    setDidFinishPicker(true);
    callSelectHander(true, d->selectWindow);
}

QRectF SelectRectView::updateCropSize(const QSizeF& size)
{
    if (size == d->cropRect.size())
        return d->cropRect;
    setCropRect(PickerRules::resizedAboutCentre(d->cropRect, size, maxSize(), d->lockRatio()));
    d->selectRect = d->cropRect;
    setSelectWindow(0);
    applyMoveHandleRule();
    refresh();
    return d->cropRect;
}

void SelectRectView::cancelPickerAction()
{
    if (!d->didFinishPicker) {
        if (d->quitHander) {
            d->quitHander();
            removeMonitor();
        }
        return;
    }
    auto restart = [view = QPointer<SelectRectView>(this)](bool confirmed) {
        if (!view || !confirmed)
            return;
        view->setDidFinishPicker(false);
        view->callSelectHander(false, 0);
    };
    if (d->shouldUpdateHander)
        d->shouldUpdateHander(false, restart);
    else
        restart(true);
}

void SelectRectView::hiddenSelectViews(bool hidden)
{
    d->resizeHandlesHidden = hidden || !d->didFinishPicker;
    d->moveHandleHidden = hidden || !d->didFinishPicker;
    d->mSelectView.reset();
    d->windowTipHidden = !(d->selectWindow != 0 && !hidden) || d->cancelWindowRecord;
    d->qualityHidden = hidden || (d->cropRect.width() == 0 && d->cropRect.height() == 0);
    refresh();
}

void SelectRectView::addMonitor()
{
    d->monitors->install();
}

void SelectRectView::removeMonitor()
{
    d->monitors->remove();
}

QSizeF SelectRectView::minSize() const
{
    return QSizeF(PickerRules::kMinSide, PickerRules::kMinSide);
}

QSizeF SelectRectView::maxSize() const
{
    return size();
}

QSizeF SelectRectView::minSizeForLockScale(const QSizeF& scale) const
{
    return PickerRules::minSizeForLockScale(scale);
}

QSizeF SelectRectView::maxSizeForLockScale(const QSizeF& scale) const
{
    return PickerRules::maxSizeForLockScale(scale, size());
}

void SelectRectView::setSelectHander(SelectHander hander)
{
    d->selectHander = std::move(hander);
}

void SelectRectView::setShouldUpdateHander(ShouldUpdateHander hander)
{
    d->shouldUpdateHander = std::move(hander);
}

void SelectRectView::setQuitHander(QuitHander hander)
{
    d->quitHander = std::move(hander);
}

void SelectRectView::setScaleSelectRectHandle(ScaleSelectRectHandle handle)
{
    d->scaleSelectRectHandle = std::move(handle);
}

// Events ------------------------------------------------------------------

bool SelectRectView::localEvent(QWindow* window, QEvent* event)
{
    // Once something is picked, only the host's own events adjust it; the
    // program's other windows (the settings beside the selection) keep theirs.
    if (d->didFinishPicker && event->type() != QEvent::KeyPress && window != this->window()->windowHandle())
        return false;
    return dispatch(event);
}

bool SelectRectView::dispatch(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!d->enabled || escapeModifiersHeld(key->modifiers()) || key->key() != Qt::Key_Escape)
            return false;
        cancelPickerAction();
        return true;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (mouse->buttons() & Qt::LeftButton)
            dragged(*mouse);
        else
            moved(*mouse);
        return false;
    case QEvent::MouseButtonPress:
        if (!d->enabled)
            return false;
        if (mouse->button() == Qt::RightButton) {
            cancelPickerAction();
            return true;
        }
        if (mouse->button() == Qt::LeftButton)
            down(*mouse);
        return false;
    case QEvent::MouseButtonRelease:
        if (d->enabled && mouse->button() == Qt::LeftButton)
            up(*mouse);
        return false;
    default:
        return false;
    }
}

void SelectRectView::moved(const QSinglePointEvent& event)
{
    if (d->didFinishPicker) {
        if (d->selectWindow != 0)
            followWindowMoved();
        return;
    }
    if (!d->enabled)
        return;
    // The hover highlight: the window under the pointer, or the whole screen.
    PickerDesktop::updateScreenForEvent(window(), event);
    setCropRect(PickerDesktop::localCropRectForEvent(event, window(), d->cropRect, viewBounds()));
    callSelectHander(false, 0);
}

void SelectRectView::down(const QSinglePointEvent& event)
{
    const QPointF local = PickerDesktop::localPositionForEvent(event);
    if (d->didFinishPicker) {
        grabHandle(local);
        return;
    }
    setDidFinishPicker(false);
    d->startPoint = local;
    setCropRect(QRectF(local, QSizeF()));
    d->didMove = false;
    callSelectHander(false, 0);
}

void SelectRectView::dragged(const QSinglePointEvent& event)
{
    if (!d->didFinishPicker) {
        if (!d->enabled)
            return;
        setCropRect(rectFromStartPoint(PickerDesktop::localPositionForEvent(event)));
        d->didMove = true;
        callSelectHander(false, 0);
    } else if (d->mSelectView) {
        handleStep(event);
    } else if (d->selectWindow != 0) {
        followWindowDragged();
    }
}

void SelectRectView::up(const QSinglePointEvent& event)
{
    if (!d->didFinishPicker) {
        pickAtRelease(event);
    } else if (d->mSelectView) {
        handleStep(event);
        d->mSelectView.reset();
    }
}

void SelectRectView::pickAtRelease(const QSinglePointEvent& event)
{
    if (d->didMove && d->cropRect.width() >= PickerRules::kMinSide &&
        d->cropRect.height() >= PickerRules::kMinSide) {
        setCropRect(rectFromStartPoint(PickerDesktop::localPositionForEvent(event)));
        d->displayID = PickerDesktop::displayIDForEvent(event);
    } else {
        // A click, or a rectangle too small to keep: the window under the
        // pointer, or the whole screen.
        PickerDesktop::updateScreenForEvent(window(), event);
        setCropRect(PickerDesktop::localCropRectForEvent(event, window(), d->cropRect, viewBounds()));
        d->displayID = PickerDesktop::displayIDForEvent(event);
        if (d->cropRect.size() != QSizeF(size()))
            setSelectWindow(PickerDesktop::windowForEvent(event, window()));
    }
    d->selectRect = d->cropRect;
    setDidFinishPicker(true);
    callSelectHander(true, d->selectWindow);
}

void SelectRectView::grabHandle(const QPointF& local)
{
    d->mSelectView.reset();
    for (const PickerHandle handle : kPickerHandles) {
        const QRectF frame = pickerHandleFrame(handle, d->cropRect);
        if (!d->handleHidden(handle) && PickerGeometry::pointInRect(local, frame)) {
            d->mSelectView = handle;
            d->mStartPosition = local - frame.topLeft();
        }
    }
    // A press anywhere inside an area moves it.
    if (!d->mSelectView && !d->moveHandleHidden && PickerGeometry::pointInRect(local, d->cropRect) &&
        d->selectWindow == 0) {
        d->mSelectView = PickerHandle::Move;
        d->mStartPosition = local - pickerHandleFrame(PickerHandle::Move, d->cropRect).topLeft();
    }
}

void SelectRectView::handleStep(const QSinglePointEvent& event)
{
    const PickerHandle handle = *d->mSelectView;
    const QRectF frame = pickerHandleFrame(handle, d->cropRect);
    const QPointF offset = PickerDesktop::localPositionForEvent(event) - frame.topLeft() - d->mStartPosition;
    const QPointF delta(std::rint(offset.x()), std::rint(offset.y()));
    QRectF rect;
    if (handle == PickerHandle::Move) {
        QWidget* host = window();
        const platform::DesktopSpace space = platform::DesktopSpace::current();
        const qreal hostX = space
                                .globalPointFromRoot(
                                    platform::DesktopSpace::rootPointFromQtGlobal(host->geometry().topLeft()))
                                .x();
        const PickerMoveStep step = PickerRules::movedRect(d->cropRect, delta, size(), hostX, host->width(),
                                                           d->extent, d->selectRect.width());
        if (step.jump == PickerMoveStep::Jump::None) {
            rect = step.rect;
        } else {
            PickerDesktop::updateSelectWindonWithDraw(host, step.jumpPoint);
            rect = PickerRules::jumpedRect(step, host->width());
        }
    } else {
        rect = PickerRules::resizedRect(handle, d->cropRect, delta, size(), d->lockRatio());
    }
    setCropRect(rect);
    d->selectRect = d->cropRect;
    setSelectWindow(0);
    applyMoveHandleRule();
    refresh();
    callSelectHander(d->didFinishPicker, 0);
    if (d->scaleSelectRectHandle)
        d->scaleSelectRectHandle();
}

void SelectRectView::followWindowMoved()
{
    PickerDesktop::updateScreenForWindow(window(), d->selectWindow);
    const auto info = platform::WindowList::window(d->selectWindow);
    if (!info || !info->isOnScreen)
        return;
    const quint32 picked = d->selectWindow;
    callSelectHander(true, 0);
    callSelectHander(true, picked);
}

void SelectRectView::followWindowDragged()
{
    PickerDesktop::updateScreenForWindow(window(), d->selectWindow);
    setCropRect(PickerDesktop::localCropRectForWindow(d->selectWindow, d->cropRect, viewBounds()));
    d->selectRect = d->cropRect;
    callSelectHander(true, d->selectWindow);
}

void SelectRectView::callSelectHander(bool finished, quint32 window)
{
    if (d->selectHander)
        d->selectHander(finished, window, d->cropRect);
}

// Layout ------------------------------------------------------------------

QRectF SelectRectView::viewBounds() const
{
    return QRectF(QPointF(0, 0), QSizeF(size()));
}

QRectF SelectRectView::rectFromStartPoint(const QPointF& local) const
{
    const QPointF start = d->startPoint;
    return QRectF(std::min(start.x(), local.x()), std::min(start.y(), local.y()),
                  std::abs(local.x() - start.x()), std::abs(local.y() - start.y()));
}

void SelectRectView::applyResizeHandleRule()
{
    d->resizeHandlesHidden = !d->didFinishPicker || !d->enabled;
}

void SelectRectView::applyMoveHandleRule()
{
    d->moveHandleHidden = !d->didFinishPicker || !d->enabled ||
                          (d->selectWindow != 0 && !d->cancelWindowRecord) || d->cropRect == viewBounds();
}

void SelectRectView::applyWindowTipRule()
{
    d->windowTipHidden = !(d->selectWindow != 0 && d->enabled) || d->cancelWindowRecord;
}

QRect SelectRectView::toQt(const QRectF& rect) const
{
    return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height()).toAlignedRect();
}

void SelectRectView::layoutLabels()
{
    const QSizeF view = size();
    d->qualityLbl->setGeometry(toQt(PickerRules::sizeLabelFrame(d->cropRect, view, QSizeF(kSizeLabelSize))));
    d->qualityLbl->setVisible(!d->qualityHidden);

    QLabel* tip = d->windowAlertLbl;
    tip->setGeometry(toQt(
        PickerRules::windowTipFrame(d->cropRect, view, pickerTipWidth(tip, 1000), pickerTipWidth(tip, 200))));
    tip->setVisible(!d->windowTipHidden);

    QLabel* usage = d->selectAlertLbl;
    usage->setFixedHeight(usage->heightForWidth(kUsageTipWidth));
    // Under the centre, which the recorder window keeps for its own start hint.
    usage->move((width() - usage->width()) / 2, height() / 2 + kUsageTipGap);
    usage->setVisible(!d->didFinishPicker && d->enabled);
}

void SelectRectView::refresh()
{
    layoutLabels();
    update();
    QWindow* host = window()->windowHandle();
    if (!host)
        return;
    // Without a compositor the translucent masks would show black: only the
    // drawn decorations are part of the window then. While recording the
    // selection is a hole and every click goes to the windows below.
    const bool compositor = platform::WindowShape::compositorRunning();
    const QRect hole = toQt(d->cropRect.adjusted(-1, -1, 1, 1));
    QRegion shape;
    if (compositor) {
        shape = QRegion(rect());
    } else {
        if (d->cropRect.width() > 0 || d->cropRect.height() > 0)
            shape = QRegion(toQt(d->cropRect.adjusted(-4, -4, 4, 4))) - QRegion(toQt(d->cropRect));
        for (const PickerHandle handle : kPickerHandles) {
            if (!d->handleHidden(handle))
                shape += QRegion(toQt(pickerHandleFrame(handle, d->cropRect)), QRegion::Ellipse);
        }
        for (const QLabel* label : {d->qualityLbl, d->windowAlertLbl, d->selectAlertLbl}) {
            if (label->isVisibleTo(this))
                shape += label->geometry();
        }
        // What the host shows beside the picker (its start hint) is drawn too.
        for (const QWidget* sibling : hostSiblings()) {
            if (sibling->isVisibleTo(parentWidget()))
                shape += sibling->geometry().translated(-pos());
        }
    }
    if (!d->enabled)
        shape -= hole;
    shape.translate(mapTo(window(), QPoint(0, 0)));
    platform::WindowShape::setBoundingShape(host, shape);
    platform::WindowShape::setInputShape(host, d->enabled ? shape : QRegion());
}

void SelectRectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (platform::WindowShape::compositorRunning()) {
        for (const QRectF& mask : PickerRules::maskFrames(d->cropRect, size()))
            painter.fillRect(toQt(mask), QColor(0, 0, 0, int(kMaskAlpha * 255)));
    }
    const QColor blue = HexColors::colorWithHexString(kPickerBlue).value_or(Qt::blue);
    if (d->cropRect.width() > 0 || d->cropRect.height() > 0) {
        // A 3-point line, dashes and gaps of 4 points, centred on the frame
        // 2 points outside the selection.
        QPen pen(blue, 3);
        pen.setDashPattern({4.0 / 3, 4.0 / 3});
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const QRectF frame = PickerRules::cropViewFrame(d->cropRect);
        painter.drawRect(
            QRectF(frame.x(), height() - frame.y() - frame.height(), frame.width(), frame.height()));
    }
    painter.setPen(QPen(QColor(255, 255, 255, int(0.87 * 255)), 1));
    painter.setBrush(blue);
    for (const PickerHandle handle : kPickerHandles) {
        if (d->handleHidden(handle))
            continue;
        const QRectF frame = pickerHandleFrame(handle, d->cropRect);
        painter.drawEllipse(QRectF(toQt(frame)).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void SelectRectView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    for (QWidget* sibling : hostSiblings())
        sibling->installEventFilter(this);
    refresh();
}

QList<QWidget*> SelectRectView::hostSiblings() const
{
    QList<QWidget*> siblings;
    if (!parentWidget())
        return siblings;
    for (QWidget* child : parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != this && !child->isWindow())
            siblings.append(child);
    }
    return siblings;
}

bool SelectRectView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        refresh();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SelectRectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMoveHandleRule();
    refresh();
}

} // namespace app
