#pragma once

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AudioRoutingJournal.h"
#include "app/audio/TJAudioDeviceCenter.h"
#include "platform/foundation/Guarded.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

namespace app {

// Decides which sound devices the system uses while the program runs and
// records, and puts back what it changed.
//
// Recording the computer's own sound needs the virtual audio device (a null
// sink, see VirtualAudioDriver): when everything the computer plays goes into
// it, its monitor can be recorded like a microphone. On this platform the
// virtual device plays nowhere, so "sending the computer's sound to the
// virtual device" makes the multi-output device (UID
// "~:Vidlark_StackedOutput:0": the virtual device plus the preferred speakers)
// the default output: the sound is recorded and still heard. To record the
// computer's sound and a microphone as one input the centre builds the
// aggregate device ("~:Vidlark_Aggregate:0": the virtual device's monitor and
// the microphone mixed into one sink). The multi-output device is made when
// routing asks for it, updated in place, and removed by resetAudioConfig. The
// aggregate device's loop-back keeps the microphone open, so it exists only
// while something records through it and holds a use of it
// (useAggregateDevice): the first use builds it, the end of the last one
// removes it.
//
// Every default-device change the centre makes is noted, and
// resetAudioConfig undoes each that is still in force (one the user has since
// replaced is left alone); recordings registered with the centre are finished
// first, so quitting during a recording keeps the file. The changes and the
// devices built are also noted on disk before they are made
// (AudioRoutingJournal): a centre made after a run that ended without its
// reset (a crash, a kill) puts back what that run left before it reads the
// user's devices.
//
// Threading: the routing operations, the 0.3 s output check and device-change
// handling run on the main thread. The device caches, the state flags and the
// preferred/virtual device lookups are safe from any thread (the installer's
// poll and the usage reports read them from background queues).
class AutoAudioCenter
{
public:
    // Recording-setup kinds of configAudioForType.
    enum AudioType { MicrophoneOnly = 0, ComputerSound = 1, ComputerSoundAndMicrophone = 2 };

    // The process's centre, made on first use.
    static AutoAudioCenter& defaultCenter();

    // Tests make centres of their own; the program uses defaultCenter().
    AutoAudioCenter();
    ~AutoAudioCenter();
    AutoAudioCenter(const AutoAudioCenter&) = delete;
    AutoAudioCenter& operator=(const AutoAudioCenter&) = delete;

    const TJAudioDeviceCenter& deviceCenter() const { return m_deviceCenter; }
    QList<TJAudioDevice> cacheInputDevices() const;
    QList<TJAudioDevice> cacheOutputDevices() const;

    // The preferred microphone and output device (unmuted when muted);
    // nullopt when there is none.
    std::optional<TJAudioDevice> defaultInputDevice();
    std::optional<TJAudioDevice> defaultOutputDevice();
    // The virtual device's output entry (unmuted when muted); looked up in the
    // cached list only.
    std::optional<TJAudioDevice> plugDevice() { return vidlarkPlugDevice(); }
    std::optional<TJAudioDevice> vidlarkPlugDevice();
    bool hasVidlarkDriver() { return vidlarkPlugDevice().has_value(); }

    // One use of the aggregate device, held by whatever records through it;
    // copies share the use. While any use the centre handed out lives, the
    // aggregate device exists and device changes keep it up to date; once
    // the last one is dropped (on any thread) the centre removes the device
    // on the main queue. A reset ends the uses held then: they no longer
    // keep the device.
    struct AggregateUse;
    using AggregateLease = std::shared_ptr<const AggregateUse>;
    // Builds the aggregate device, or updates its members when the preferred
    // microphone or the virtual device changed, and hands out a use of it.
    // Without a microphone or the virtual device nothing is built; the use
    // then builds it once they come. Main thread.
    [[nodiscard]] AggregateLease useAggregateDevice();
    // The aggregate device, while a use keeps it; nullopt otherwise.
    std::optional<TJAudioDevice> aggregateDevice() const;
    // Removes the routing devices the centre does not use (leftovers of an
    // earlier run, the aggregate device once no use holds it) and, while a
    // use holds the aggregate device, rebuilds it when forced or when the
    // preferred microphone changed.
    void updateAggDevices(bool force = false);
    // The multi-output device from the output cache.
    std::optional<TJAudioDevice> stackedOutputDevice() const;

    // Prepares the devices for a recording (AudioType); always true.
    bool configAudioForType(int type);
    // Explicit choices: make the device the default, or with none, put back
    // the saved one. Each ends the automatic mode; always true.
    bool configInputAudio(const std::optional<AudioCaptureDevice>& device);
    bool configInputTJAudio(const std::optional<TJAudioDevice>& device);
    bool configInputSSAudio(const std::optional<TJAudioDevice>& device) { return configInputTJAudio(device); }
    bool configOutputAudio(const std::optional<TJAudioDevice>& device);
    // Stands down the output check and device-change handling, finishes
    // registered recordings, undoes the default-device changes still in force
    // and removes the aggregate and multi-output devices; nothing builds them
    // again until routing asks anew (the aggregate device's uses held then
    // are ended). Safe to call when nothing was changed.
    void resetAudioConfig();

    // The 0.3 s check of the automatic mode: puts the chosen output back 0.2 s
    // after something else changed it.
    void checkAudioSetting();
    // A device came or went: reload the caches, follow the user's own
    // changes of the defaults, rebuild the aggregate device.
    void deviceUpdate();
    // The device lists read afresh, for a device the program itself just
    // made, before the server's notice of it comes (deviceUpdate follows).
    void reloadDevices() { reloadCaches(true, true); }

    std::optional<TJAudioDevice> deviceWithID(uint32_t deviceID, bool isInput) const;
    std::optional<TJAudioDevice> deviceWithUID(const QString& uid, bool isInput) const;

    // State, for the windows that show it and for tests.
    uint32_t originInputID() const;
    uint32_t originOutputID() const;
    QString defaultInputUID() const;
    bool isAutoMode() const;
    bool isConfiging() const;
    bool isConfigInput() const;
    bool isConfigOutput() const;
    QString configInputUID() const;
    QString configOutputUID() const;
    QString selectInputUID() const;
    QString selectOutputUID() const;

    // A recording registers the step that finishes its file at once;
    // resetAudioConfig runs every registered step (of the whole process)
    // before taking the devices away. Destroying the registration unregisters
    // it. Thread-safe.
    class RecordingRegistration
    {
    public:
        RecordingRegistration() = default;
        RecordingRegistration(RecordingRegistration&& other) noexcept
            : m_unregister(std::exchange(other.m_unregister, nullptr))
        {}
        RecordingRegistration& operator=(RecordingRegistration&& other) noexcept;
        ~RecordingRegistration() { reset(); }
        void reset();

    private:
        friend class AutoAudioCenter;
        std::function<void()> m_unregister;
    };
    [[nodiscard]] static RecordingRegistration registerRecording(std::function<void()> finishNow);

    // The virtual device's installation ("installing the driver" makes it),
    // see VirtualAudioDriver.
    static void installPlgins();
    static void installPlginsWithBlock(std::function<void()> block);

    // Device usage reports, see AudioDeviceReports.
    void reportVidlarkDriver();
    void submitDevicesData();
    static QVariantList cacheOutputAudioDevices();
    static void setCacheOutputAudioDevices(const QVariantList& records);
    static QVariantList cacheInputAudioDevices();
    static void setCacheInputAudioDevices(const QVariantList& records);

private:
    struct State;
    struct Life;

    void reloadCaches(bool inputs, bool outputs);
    void putBackLeftovers();
    void putBackLeftoverDefault(const std::optional<AudioRoutingJournal::DefaultChange>& change,
                                bool isInput);
    void setConfiging(bool configing);
    // Makes the device the default and notes the change (nullopt changes nothing).
    void makeDefault(const std::optional<TJAudioDevice>& device, bool isInput);
    // Makes the device the default unless it already is.
    void ensureDefault(const std::optional<TJAudioDevice>& device, bool isInput);
    // Where "make this the default output" leads: the virtual device goes
    // through the multi-output device.
    std::optional<TJAudioDevice> outputRouteFor(const std::optional<TJAudioDevice>& device);
    std::optional<TJAudioDevice> ensureStackedOutput(const TJAudioDevice& plug);
    std::optional<TJAudioDevice> substitute(const std::optional<TJAudioDevice>& device, bool isInput);
    void putBackOrigin(bool isInput);
    void forgetChange(bool isInput);
    void restoreOrigin(bool isInput);
    void undoChange(bool isInput);
    void startCheckTimer();
    void stopCheckTimer();
    void destroyRoutingDevices();
    std::optional<TJAudioDevice> createAggregateDevice();
    bool isAggregateInUse() const;
    // The end of a use: the aggregate device goes unless another use holds it.
    void releaseAggregateDevice();
    void removeAggregateDevice();
    void finishRecordings();

    TJAudioDeviceCenter m_deviceCenter;
    std::unique_ptr<platform::Guarded<State>> m_state;
    std::unique_ptr<QTimer> m_checkTimer; // main thread
    std::shared_ptr<Life> m_life;         // lets queued work see that the centre is gone
};

} // namespace app
