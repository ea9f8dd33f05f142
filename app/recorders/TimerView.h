#pragma once

#include "app/ui/AttributedString.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

namespace app {

// The 3-2-1 countdown over the recording area before a screen recording
// starts or resumes: a box with the count and two hint lines in a clear
// window over the display, which shrinks towards the status item when the
// count ends; then the handler runs. One view serves one countdown.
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

private:
    TimerView();

    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
