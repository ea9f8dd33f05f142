#pragma once

#include "app/ui/AttributedString.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace app {

// The 3-2-1 countdown over the recording area before a screen recording
// starts or resumes: a box with the count and two hint lines in a clear
// window over the display, which shrinks towards the status item when the
// count ends; then the handler runs. One view serves one countdown.
//
// The clear window is exactly the box: a frameless, translucent window of the
// box's size at the box's place, at the recorder's level and taking no input.
// Without a compositor a clear window over the whole display would hide the
// display behind black, and one the size of the box shows the same as the
// box over a clear window. The rules still measure in the coordinates of the
// display the countdown stands on (`overlayFrame`).
//
// Use, in this order: `view()`, `setShowStatusBarIcon(true)`, `setSeconds(3)`,
// `setHander`, `showInView` (the caller's content view and its area),
// `setAttributedAlertString`, `setSubAttributeString`, `hide()`; then either
// `show()` and `startTimer()`, or call the handler itself and
// `removeFromSuperview()`. To cancel, `removeFromSuperview()`: the overlay
// goes, the count stops and the handler is never called.
//
// Ownership: the caller owns a new view until `showInView`; from then on its
// overlay window holds it, and both delete themselves on the next turn of the
// event loop once the count has ended (after the handler) or the view has
// been removed. Hold it through a QPointer.
//
// Rectangles are in the caller's view coordinates, origin at the view's
// bottom-left corner, y up. Main thread only.
class TimerView : public QWidget
{
    Q_OBJECT

public:
    // A new view, owned by the caller until it is shown (the overlay window
    // then holds it).
    static TimerView* view();
    ~TimerView() override;

    qint64 seconds() const;
    void setSeconds(qint64 seconds);
    void setAttributedAlertString(const AttributedString& text);
    void setSubAttributeString(const AttributedString& text);
    void setAlertString(const QString& text);
    void setHander(std::function<void()> hander);
    void setShowStatusBarIcon(bool show);
    bool showStatusBarIcon() const;

    // Shows the overlay over the display of `view`'s window and centres the
    // box on `frame`.
    void showInView(QWidget* view, const QRectF& frame);
    void startTimer();
    void updateFrame(const QRectF& frame);
    // True while the view is in its overlay.
    bool isVisable() const;
    // Cancels: takes the view and its overlay away and stops the count; the
    // handler is not called.
    void removeFromSuperview();

    // Hiding the view hides its overlay window with it.
    void setVisible(bool visible) override;

    // The display the overlay stands on, in bottom-left screen terms; empty
    // when no display holds the caller's window.
    QRectF overlayFrame() const;
    // The box's frame on that display.
    QRectF boxFrame() const;
    // The overlay window; null before the view is shown.
    QWidget* overlayWindow() const;
    // True while the count runs (from `startTimer` until its end or removal).
    bool isCounting() const;

    QWidget* contentView() const;
    QLabel* timeLbl() const;
    QLabel* alertLbl() const;
    QLabel* alertIv() const;
    QLabel* markText() const;
    QLabel* markIV() const;

private:
    TimerView();
    void timerInfo();
    void moveToTopStatus();
    void startAnimation(const QPointF& endPoint);
    void finishMove();
    void takeDown();
    void placeOverlay();
    void updateOverlayVisibility();

    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
