#include "app/recorders/SelectRectView.h"

namespace app {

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
    SelectHander selectHander;
    ShouldUpdateHander shouldUpdateHander;
    QuitHander quitHander;
    ScaleSelectRectHandle scaleSelectRectHandle;
};

SelectRectView::SelectRectView(QWidget* parent) : QWidget(parent), d(std::make_unique<State>()) {}

SelectRectView::~SelectRectView() = default;

QRectF SelectRectView::cropRect() const
{
    return d->cropRect;
}
void SelectRectView::setCropRect(const QRectF& rect)
{
    d->cropRect = rect;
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
}
bool SelectRectView::pickerEnabled() const
{
    return d->enabled;
}
void SelectRectView::setPickerEnabled(bool enabled)
{
    d->enabled = enabled;
}
bool SelectRectView::cancelWindowRecord() const
{
    return d->cancelWindowRecord;
}
void SelectRectView::setCancelWindowRecord(bool cancel)
{
    d->cancelWindowRecord = cancel;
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
    return 0;
}
qreal SelectRectView::maxOringX() const
{
    return width();
}
void SelectRectView::selectCropRect(const QRectF& rect)
{
    d->cropRect = d->selectRect = rect;
    d->didFinishPicker = true;
}
QRectF SelectRectView::updateCropSize(const QSizeF& size)
{
    d->cropRect.setSize(size);
    d->selectRect = d->cropRect;
    return d->cropRect;
}
void SelectRectView::cancelPickerAction() {}
void SelectRectView::hiddenSelectViews(bool) {}
void SelectRectView::addMonitor() {}
void SelectRectView::removeMonitor() {}
QSizeF SelectRectView::minSize() const
{
    return QSizeF(20, 20);
}
QSizeF SelectRectView::maxSize() const
{
    return size();
}
QSizeF SelectRectView::minSizeForLockScale(const QSizeF& scale) const
{
    return scale;
}
QSizeF SelectRectView::maxSizeForLockScale(const QSizeF& scale) const
{
    return scale;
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

} // namespace app
