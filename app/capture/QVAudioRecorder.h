#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// Records one sound input into an M4A file (AAC, 2 channels, 44100 Hz,
// 256 kbit/s) and, while its session runs, feeds a live level and the raw
// samples to a meter or waveform view. The editor's voice-over panel and the
// audio recorder window each make their own with recorder(), build a session
// for the chosen device, and start, pause, resume and stop recordings.
//
// The file is written as the movies are (MovieWriter): in fragments of
// kFragmentInterval while recording, so that a crash costs only the last
// moments, and made one regular file, its index first, when the recording
// finishes.
//
// The session is one record stream from the device (2 channels of float at
// 44100 Hz). The "recording channels" (2) carry a volume and an enabled flag
// applied to what is written; the "live channel" (1) scales the mono samples
// handed to the power handler.
//
// Threading: public methods on the main thread. Sound arrives on the sound
// server's thread and is levelled and encoded on the recorder's own serial
// queue; the power, finished and session handlers run on the main thread.
// Destroying a recorder during a recording finishes the file (the finished
// handler is not called then); a recording also registers with
// AutoAudioCenter, so that resetting the routing at quit finishes it first.
class QVAudioRecorder
{
public:
    using SessionHander = std::function<void(bool started)>;
    // Mono 32-bit float samples of one buffer, and the level (0 = silence,
    // 50 = full scale).
    using PowerHander = std::function<void(const QByteArray& samples, float level)>;
    using FinishedHander = std::function<void(const QUrl& file, const std::optional<platform::Error>& error)>;

    static inline const QString kErrorDomain = QStringLiteral("QVAudioRecorder");
    static constexpr int kChannels = 2;
    static constexpr int kSampleRate = 44100;
    static constexpr int kBitRate = 256000;
    // Seconds of each fragment of a recording's file: what a crash may cost
    // at most, besides the one encoder frame under way.
    static constexpr double kFragmentInterval = 0.5;

    // One channel's part in the level: its average power in dB.
    struct ChannelLevel
    {
        bool enabled = true;
        float volume = 1.0f;
        float averagePower = -100.0f;
    };

    // A new, independent recorder each call.
    static std::unique_ptr<QVAudioRecorder> recorder();

    // The sound inputs, and the sound server's default one.
    static QList<AudioCaptureDevice> audioDevices();
    static std::optional<AudioCaptureDevice> defaultAudioDevice();

    // "~/Movies/Vidlark Dedudo/Cache Files" and "~/Music/Vidlark Dedudo/Cache
    // Files" on this desktop, created on every call.
    static QString videoCachePath();
    static QString audioCachePath();
    static QString videoPathForName(const QString& name, const QString& extention);
    static QString audioPathForName(const QString& name, const QString& extention);

    // The level of one buffer: the mean of (dB + 100) over the enabled
    // channels above volume 0.01, halved; 0 for no such channel or a result
    // that is not finite or beyond 500 in size. -20 dB gives 40, 0 dB 50.
    static float levelForChannels(const QList<ChannelLevel>& channels);

    QVAudioRecorder();
    ~QVAudioRecorder();
    QVAudioRecorder(const QVAudioRecorder&) = delete;
    QVAudioRecorder& operator=(const QVAudioRecorder&) = delete;

    // Builds and starts the session for the device and reports through
    // `hander` whether it runs. Refused (the previous handler gets false)
    // while recording or without a device.
    bool startSessionWithAudio(const std::optional<AudioCaptureDevice>& device, SessionHander hander);
    bool exchangeSessionWithAudio(const std::optional<AudioCaptureDevice>& device, SessionHander hander)
    {
        return startSessionWithAudio(device, std::move(hander));
    }
    // Ends a recording under way, then stops the session.
    void stopSession();
    bool isRunning() const;

    // Starts recording into `url`, or with an empty URL into a new file of the
    // audio cache folder named by the date and time ("yyyyMMddHHmmss.m4a",
    // with "-1", "-2" ... when that name is taken). An existing file at a given
    // URL is replaced once the recording is complete; until then, and when
    // the file cannot be finished, it stays as it was. Does nothing while
    // recording. A file that cannot be made is reported through `complention`
    // on the main queue.
    void startRecordWithComplention(FinishedHander complention)
    {
        startRecordWithURL({}, std::move(complention));
    }
    void startRecordWithURL(const QUrl& url, FinishedHander complention);
    void pauseRecording();
    void resumeRecording();
    // Finishes the file; the finished handler follows on the main queue, and
    // the session is built again so that levels keep coming.
    void stopRecording();

    bool isRecording() const;
    bool isPaused() const;
    // Seconds recorded so far, pauses left out; 0 when not recording.
    double duration() const;
    QUrl outputURL() const;
    std::optional<AudioCaptureDevice> device() const;
    // A recording ends by itself once it is this long; 0 or less: no limit.
    void setMaxRecordedDuration(double seconds);
    double maxRecordedDuration() const;

    // Whether the recordings started from now on are the home window's,
    // which it finishes into its audio folder (RecordingFinisher::
    // finishSound). Each then leaves a RecordingMarker from before its first
    // byte until its finished handler runs, so that the next start finishes
    // one a crash cut off, or one whose recorder went away before it was
    // handed on (RecordingRecovery). Off by default: a voice-over belongs to
    // its project, which keeps its own files.
    void setRecoverable(bool recoverable);
    bool isRecoverable() const;

    // Recording channels: 2 while a session is built, else 0.
    unsigned audioChannelCount() const;
    // Average and peak (since the last buffer) power in dB; -100 for a
    // channel that does not exist.
    float averagePowerForChannel(unsigned channel) const;
    float peakPowerForChannel(unsigned channel) const;
    float volumeForChannel(unsigned channel) const;
    bool enabledForChannel(unsigned channel) const;
    // The recording channel gets the volume limited to 0...1, the live
    // channel of the same index (when there is one) the value as given.
    void setVolume(float volume, unsigned channel);
    void setVolume(float volume);
    void setEnabled(bool enabled, unsigned channel);
    void setEnabled(bool enabled);

    void setSessionHander(SessionHander hander);
    void setPowerHander(PowerHander hander);
    void setFinishedHander(FinishedHander hander);

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

} // namespace app
