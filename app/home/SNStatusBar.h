#pragma once

#include "app/recorders/RecorderSurroundings.h"

#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace app {

// The status item: the program's icon in the system tray, and the state the
// recorders report to it (recording, paused, the countdown, the time).
// Without a tray (no panel hosts one) the item is not shown, but its state is
// kept all the same.
//
// One controller serves the process; made on first use, when it installs
// itself as the recorders' status item. Main thread only.
class SNStatusBar : public QObject, public RecordingStatusItem
{
    Q_OBJECT

public:
    static SNStatusBar* statusBar();

    // The tray icon; null when there is no tray.
    QSystemTrayIcon* mainItem() const { return m_mainItem; }

    QPointF mainItemOrigin() const override;
    // The tray shows no recording control view: always empty.
    QRectF moveViewFrame() const override;

    void setEnabled(bool enabled) override;
    bool isEnabled() const { return m_enabled; }
    void setScreenRecording(bool recording) override;
    bool isScreenRecording() const { return m_screenRecording; }
    void setScreenPausing(bool pausing) override;
    bool isScreenPausing() const { return m_screenPausing; }
    // The title of the application's pause menu item, following the pause state.
    QString pauseMenuTitle() const;
    void setIsTimerView(bool timerView) override;
    bool isTimerView() const override { return m_timerView; }
    // Type 1 (the screen recording) shows the time as "HH:MM:SS"; other
    // types change nothing.
    void updateRecordTime(quint64 seconds, int type) override;
    QString screenRecordTimeText() const { return m_screenRecordTimeText; }

private:
    SNStatusBar();
    void updateToolTip();

    QSystemTrayIcon* m_mainItem = nullptr;
    bool m_enabled = true;
    bool m_screenRecording = false;
    bool m_screenPausing = false;
    bool m_timerView = false;
    QString m_screenRecordTimeText;
};

} // namespace app
