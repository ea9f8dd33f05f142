#pragma once

#include <QPointF>
#include <QRectF>

#include <functional>

class QWidget;

namespace app {

// The status item as the recorder windows drive it: the home window's status
// item lives above them, so they reach it through this interface, which the
// home installs when it makes its status item. Main thread only.
class RecordingStatusItem
{
public:
    virtual ~RecordingStatusItem() = default;

    // Where the status item sits on screen: the bottom-left corner of its
    // icon in Qt's global coordinates; without a tray to show it,
    // mainDisplayCorner().
    virtual QPointF mainItemOrigin() const = 0;
    // The main display's top-right corner in Qt's global coordinates: where
    // the status item is taken to sit when there is none on screen.
    static QPointF mainDisplayCorner();
    // The recording control view the item shows while a screen recording
    // runs; empty when there is none.
    virtual QRectF moveViewFrame() const = 0;
    // Pause and stop buttons of the item and the application's menu items.
    virtual void setEnabled(bool enabled) = 0;
    virtual void setScreenRecording(bool recording) = 0;
    virtual void setScreenPausing(bool pausing) = 0;
    // The countdown flag: while set, the home ignores the item's stop command
    // and the start hot key.
    virtual void setIsTimerView(bool timerView) = 0;
    virtual bool isTimerView() const = 0;
    // Type 1 is the screen recording.
    virtual void updateRecordTime(quint64 seconds, int type) = 0;
};

// The preferences window as the recorder windows open it.
class PreferencesPresenter
{
public:
    virtual ~PreferencesPresenter() = default;

    virtual QWidget* preferencesWindow() = 0;
    // Called with the window when the user closes it (it hides instead).
    virtual void setDisapperHander(std::function<void(QWidget* window)> hander) = 0;
};

// Where the recorder windows find the two. Both are null until the home
// installs them (tests install their own or none); callers skip what is null.
class RecorderSurroundings
{
public:
    static RecordingStatusItem* statusItem();
    static void setStatusItem(RecordingStatusItem* item);
    static PreferencesPresenter* preferences();
    static void setPreferences(PreferencesPresenter* preferences);
};

} // namespace app
