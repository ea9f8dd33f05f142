#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/CaptureInput.h"
#include "platform/media/CaptureOutput.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace platform::media {

// Session presets: the size class a session is asked to capture at. The
// display inputs always capture at the display's size; presets matter for
// devices that offer several formats.
inline const QString kSessionPresetHigh = QStringLiteral("High");
inline const QString kSessionPresetLow = QStringLiteral("Low");
inline const QString kSessionPreset1280x720 = QStringLiteral("1280x720");
inline const QString kSessionPreset960x540 = QStringLiteral("960x540");
inline const QString kSessionPreset640x480 = QStringLiteral("640x480");
inline const QString kSessionPreset352x288 = QStringLiteral("352x288");
inline const QString kSessionPreset320x240 = QStringLiteral("320x240");

// The errors a session reports through its runtime error handler.
inline const QString kCaptureSessionErrorDomain = QStringLiteral("CaptureSession");
// A device input's device went away while the session ran.
inline constexpr int kCaptureErrorDeviceWasDisconnected = -11819;

// Connects inputs to outputs and runs them: while running, each input is
// read on its own thread and its samples go to every output connected to it.
//
// Configure, start and stop from one thread (the owner's). isRunning(),
// currentTime() and the outputs' connections are thread-safe. Stopping (or
// destroying) the session joins the reader threads before the outputs hear
// sessionWillStop, so a movie output finishes its file cleanly. The runtime
// error handler runs on a reader thread, or for an input that could not be
// opened on the session's own reporting thread; destroying the session waits
// for a report under way and drops those not yet made, so the handler is
// never called once the session is gone.
//
// Pictures: a device input whose device is turned (CaptureDevice::isTurned)
// delivers them turned; each input's picture size is kept
// (CaptureInput::deliveredPictureSize) and its changes are announced with
// kCaptureInputPortFormatDescriptionDidChangeNotification. A device that is
// disconnected while the session runs ends its input: its samples stop and
// the error kCaptureErrorDeviceWasDisconnected is reported once.
class CaptureSession
{
public:
    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    bool canAddInput(const CaptureInputPtr& input) const;
    void addInput(const CaptureInputPtr& input);
    void removeInput(const CaptureInputPtr& input);
    QList<CaptureInputPtr> inputs() const;

    bool canAddOutput(const CaptureOutputPtr& output) const;
    void addOutput(const CaptureOutputPtr& output);
    void removeOutput(const CaptureOutputPtr& output);
    QList<CaptureOutputPtr> outputs() const;

    // Changes between begin and commit take effect together; a running
    // session reopens its inputs at the commit when they changed.
    void beginConfiguration();
    void commitConfiguration();

    QString sessionPreset() const;
    bool canSetSessionPreset(const QString& preset) const;
    void setSessionPreset(const QString& preset);

    // Opens every available input. An input that cannot be opened is
    // reported through the runtime error handler (later, on the session's
    // reporting thread); the
    // session runs when at least one input opened, or when it has none.
    void startRunning();
    void stopRunning();
    bool isRunning() const;
    // Whether `input` was opened and is read while the session runs.
    bool isInputOpen(const CaptureInputPtr& input) const;

    void setRuntimeErrorHandler(std::function<void(const Error&)> handler);

    // Seconds since the session was made, on the clock that samples carry.
    double currentTime() const;

private:
    CaptureSession();
    void connect(const CaptureInputPtr& input, const CaptureOutputPtr& output);
    void openSources();
    void startSources();
    void closeSources();

    struct State;
    std::unique_ptr<State> d;
};

using CaptureSessionPtr = std::shared_ptr<CaptureSession>;

} // namespace platform::media
