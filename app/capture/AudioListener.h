#pragma once

#include "app/audio/AudioCaptureDevice.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

namespace app {

// One piece of sound a listener measured: mono 32-bit float samples, and the
// device it came from (several devices may be metered at once).
struct AudioSampleBuffer
{
    QByteArray data;
    AudioCaptureDevice device;
};

// Meters the live input level of sound devices without recording anything:
// each piece of sound that arrives goes to the listener callback on the main
// thread with a level from 0 to 1, the root mean square of its samples.
//
// The screen recorder keeps the shared listener for its level meter; the
// level window makes one listener per device.
//
// Threading: configuration on the main thread (setDevices moves its work
// there); sound arrives on the sound server's thread, where the level is
// computed; every delivery to the listener happens on the main thread.
// defaultListener() is safe from any thread.
class AudioListener
{
public:
    using Listener = std::function<void(const AudioSampleBuffer& buffer, float level)>;

    static AudioListener& defaultListener();

    AudioListener();
    explicit AudioListener(const QList<AudioCaptureDevice>& devices);
    ~AudioListener();
    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    QList<AudioCaptureDevice> devices() const;
    // Stores the list at once and rebuilds the metering on the main queue.
    // An empty list only stops it; the previous devices stay ready for
    // continueListener. When the first device is not connected, metering
    // starts by itself once it is.
    void setDevices(const QList<AudioCaptureDevice>& devices);

    Listener listener() const;
    // nullptr stops the deliveries but not the metering.
    void setListener(Listener listener);

    // Stops and restarts the metering, keeping the devices.
    void pauseListener();
    void continueListener();
    // Clears the listener and takes the metering apart.
    void stopListener();
    void resetSession();
    bool isRunning() const;

    // The tap: measures one buffer and delivers it. On the main thread the
    // listener is called at once with the level as measured; from another
    // thread the level is limited to 0...1 and delivered on the main queue
    // (while the listener object and its callback are still there). A buffer
    // without samples gives level 0.
    void captureOutput(const AudioSampleBuffer& buffer);

    // Root mean square of 32-bit float samples; 0 for none or a result that
    // is not finite.
    static float levelOfSamples(const QByteArray& samples);

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

} // namespace app
