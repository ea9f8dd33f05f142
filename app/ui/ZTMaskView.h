#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QWidget>

namespace app {

// A view that swallows left-button presses, drags and releases inside its
// bounds while it is shown, so that nothing under it in its window receives
// them. Events of other windows pass. Main thread only.
class ZTMaskView : public QWidget
{
    Q_OBJECT

public:
    explicit ZTMaskView(QWidget* parent = nullptr);

private:
    bool swallows(const platform::MouseEvent& event) const;

    platform::MouseMonitorToken m_monitor;
};

} // namespace app
