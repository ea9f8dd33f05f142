#include "app/recorders/TimerView.h"

namespace app {

struct TimerView::State
{
    qint64 seconds = 0;
    std::function<void()> hander;
    bool visible = false;
};

TimerView* TimerView::view()
{
    return new TimerView();
}

TimerView::TimerView() : d(std::make_unique<State>()) {}

TimerView::~TimerView() = default;

qint64 TimerView::seconds() const
{
    return d->seconds;
}
void TimerView::setSeconds(qint64 seconds)
{
    d->seconds = seconds;
}
void TimerView::setAttributedAlertString(const AttributedString&) {}
void TimerView::setSubAttributeString(const AttributedString&) {}
void TimerView::setAlertString(const QString&) {}
void TimerView::setHander(std::function<void()> hander)
{
    d->hander = std::move(hander);
}
void TimerView::setShowStatusBarIcon(bool) {}
void TimerView::showInView(QWidget*, const QRectF&)
{
    d->visible = true;
}
void TimerView::startTimer()
{
    if (d->hander)
        d->hander();
}
void TimerView::updateFrame(const QRectF&) {}
bool TimerView::isVisable() const
{
    return d->visible;
}
void TimerView::removeFromSuperview()
{
    d->visible = false;
}

} // namespace app
