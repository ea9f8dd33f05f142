#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QSinglePointEvent;
class QWindow;

#include <functional>
#include <memory>

namespace app {

// The area and window picker: fills the screen recorder window (a frameless
// window over one whole screen) and lets the user pick the whole screen, draw
// and adjust an area, or click a window to record.
//
// Every rectangle and size here is in points in the picker's own coordinates:
// origin at the bottom-left corner of its screen, y up (the window's height
// minus Qt's y). Main thread only.
//
// The picker fills its host window (window()): a frameless window over one
// whole screen at the main-menu level, with a translucent background. From
// construction until removeMonitor() it watches the pointer: while enabled
// it holds a pointer grab on the host (other programs' pointer events come
// to it, the program's own windows keep theirs) and reads the program's own
// mouse and key events; once disabled it follows the pointer through raw
// X events. It shapes the host itself: with a compositor the host is whole
// and dims the outside of the selection; without one only the frame,
// handles and labels exist; once disabled the selection is a hole and the
// host takes no clicks.
class SelectRectView : public QWidget
{
    Q_OBJECT

public:
    // After every change of the selection.
    using SelectHander = std::function<void(bool finished, quint32 window, const QRectF& rect)>;
    // Asked before a finished pick is dropped; answer through `completion`.
    using ShouldUpdateHander = std::function<void(bool flag, std::function<void(bool)> completion)>;
    using QuitHander = std::function<void()>;
    using ScaleSelectRectHandle = std::function<void()>;

    explicit SelectRectView(QWidget* parent = nullptr);
    ~SelectRectView() override;

    // The rectangle shown now; setting it lays out the decorations and
    // changes nothing else.
    QRectF cropRect() const;
    void setCropRect(const QRectF& rect);
    // The committed selection.
    QRectF selectRect() const;
    // The picked window's number, 0 for an area or the whole screen.
    quint32 selectWindow() const;
    void setSelectWindow(quint32 window);
    // The display that holds the selection.
    quint32 displayID() const;
    bool didFinishPicker() const;
    void setDidFinishPicker(bool finished);
    // Off for good once the recording starts: presses are ignored and the
    // handles and labels hide; the frame still follows a picked window.
    bool pickerEnabled() const;
    void setPickerEnabled(bool enabled);
    bool cancelWindowRecord() const;
    void setCancelWindowRecord(bool cancel);
    bool needScaleLock() const;
    void setNeedScaleLock(bool lock);
    QSizeF lockScale() const;
    void setLockScale(const QSizeF& scale);
    qreal minOringX() const;
    qreal maxOringX() const;

    // Restores a remembered selection.
    void selectCropRect(const QRectF& rect);
    // Resizes the selection about its centre within the limits; the new cropRect.
    QRectF updateCropSize(const QSizeF& size);
    void cancelPickerAction();
    void hiddenSelectViews(bool hidden);
    void addMonitor();
    void removeMonitor();

    QSizeF minSize() const;
    QSizeF maxSize() const;
    QSizeF minSizeForLockScale(const QSizeF& scale) const;
    QSizeF maxSizeForLockScale(const QSizeF& scale) const;

    void setSelectHander(SelectHander hander);
    void setShouldUpdateHander(ShouldUpdateHander hander);
    void setQuitHander(QuitHander hander);
    void setScaleSelectRectHandle(ScaleSelectRectHandle handle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The host's views beside the picker: their showing, hiding and moving
    // change the window's shape.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> hostSiblings() const;
    bool localEvent(QWindow* window, QEvent* event);
    bool dispatch(QEvent* event);
    void moved(const QSinglePointEvent& event);
    void down(const QSinglePointEvent& event);
    void dragged(const QSinglePointEvent& event);
    void up(const QSinglePointEvent& event);
    void pickAtRelease(const QSinglePointEvent& event);
    void grabHandle(const QPointF& local);
    void handleStep(const QSinglePointEvent& event);
    void followWindowMoved();
    void followWindowDragged();
    void callSelectHander(bool finished, quint32 window);

    QRectF viewBounds() const;
    QRectF rectFromStartPoint(const QPointF& local) const;
    void applyResizeHandleRule();
    void applyMoveHandleRule();
    void applyWindowTipRule();
    void layoutLabels();
    void refresh();
    QRect toQt(const QRectF& rect) const;

    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
