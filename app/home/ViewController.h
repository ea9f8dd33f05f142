#pragma once

#include "app/recorders/ScreenRecorderWindow.h"
#include "platform/foundation/Error.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace app {

// The home controller: it starts every recorder and keeps the kinds that run
// in one bit mask. Main thread only; owned by the application delegate.
class ViewController : public QObject
{
    Q_OBJECT

public:
    // Bits of recodeType().
    enum RecorderKind { Screen = 1, Camera = 2, IOSDevice = 4, Audio = 8 };

    // The recorder window is hidden at once and closed this much later.
    static constexpr double kRecorderCloseDelay = 0.1;
    // The recordings list opens this much after the recorder went.
    static constexpr double kFilelistDelay = 0.35;

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The recorders running now (RecorderKind bits), 0 when none runs.
    int recodeType() const { return m_recodeType; }
    void setRecodeType(int type);

    // Opens the screen recorder; nothing while one is open.
    void screenRecord();
    ScreenRecorderWindow* screenRecorder() const { return m_screenRecorder; }

    // The status item's and the hot keys' commands to the screen recorder.
    // Stop and the start key are ignored while the countdown runs.
    void pauseScreenRecording();
    void stopScreenRecording();
    void startScreenRecordingKey();
    // A window of the program is being minimised: the device pop-up and the
    // iOS tip go away.
    void hiddenSubViews();

signals:
    void recodeTypeChanged(int type);
    // A screen recording became the file at `path`, named and in its folder.
    void recordingFinished(const QString& path);
    // The recordings list should open (1: in place of the screen recorder).
    void filelistRequested(int recodeType);

private:
    void screenRecorderFinished(const QUrl& video, const QUrl& audio);
    void closeScreenRecorder();
    bool countdownRuns() const;

    int m_recodeType = 0;
    QPointer<ScreenRecorderWindow> m_screenRecorder;
};

} // namespace app
