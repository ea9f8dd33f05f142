#pragma once

#include "app/editor/RestartableDelay.h"

#include <QTimer>

namespace app {

// A restartable delay on a single-shot timer of the main thread's event
// loop. The step never runs after the delay is destroyed.
//
// Main thread only.
class SingleShotDelay : public RestartableDelay
{
public:
    SingleShotDelay();

    void restart(double seconds, std::function<void()> step) override;
    void cancel() override;

private:
    QTimer m_timer;
    std::function<void()> m_step;
};

} // namespace app
