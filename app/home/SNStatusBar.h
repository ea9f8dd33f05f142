#pragma once

#include "app/capture/CaptureDevices.h"
#include "app/recorders/RecorderSurroundings.h"

#include <QList>
#include <QVariant>

#include <functional>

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
    // The command callback: kind (1 screen, 2 camera, 4 iOS device, 8 audio,
    // 0 none), action (0 start, 1 pause, 2 stop, 3 edit, 5 start by hot key)
    // and its object (a device for an iOS start, a project path to edit).
    using Hander = std::function<void(int kind, int action, const QVariant& object)>;
    // The home window's show (true) or hide (false) request.
    using WindowHander = std::function<void(bool show)>;

    static SNStatusBar* statusBar();

    void setHander(Hander hander) { m_hander = std::move(hander); }
    const Hander& hander() const { return m_hander; }
    void setWindowHander(WindowHander hander) { m_windowHander = std::move(hander); }
    const WindowHander& windowHander() const { return m_windowHander; }
    // The recordings that run, in the same bits as the command's kind.
    void setRecordtype(int type);
    int recordtype() const { return m_recordtype; }
    // Whether the home window is hidden or minimised.
    void setMainWindowHide(bool hide);
    bool mainWindowHide() const { return m_mainWindowHide; }
    // The iOS devices connected by cable.
    void setIOSDevices(const QList<CaptureDevices::Device>& devices);
    QList<CaptureDevices::Device> iOSDevices() const { return m_iOSDevices; }
    // Whether the converter window shows.
    bool showConvertWindow() const { return m_showConvertWindow; }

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
    Hander m_hander;
    WindowHander m_windowHander;
    int m_recordtype = 0;
    bool m_mainWindowHide = false;
    bool m_showConvertWindow = false;
    QList<CaptureDevices::Device> m_iOSDevices;
    bool m_enabled = true;
    bool m_screenRecording = false;
    bool m_screenPausing = false;
    bool m_timerView = false;
    QString m_screenRecordTimeText;
};

} // namespace app
