#pragma once

#include "platform/audio/AudioDeviceInfo.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform::audio {

// A change the sound server reports.
struct DeviceChange
{
    enum class Kind { Added, Removed, Changed, ServerChanged };
    Kind kind = Kind::Changed;
    bool isInput = false;           // the device is a source (meaningless for ServerChanged)
    uint32_t index = kInvalidIndex; // the device's index (kInvalidIndex for ServerChanged)
};

// Keeps a change observer registered; destroying it unregisters the observer.
// Once the destructor has returned the observer is not called any more.
class ChangeSubscription
{
public:
    ChangeSubscription() = default;
    ChangeSubscription(ChangeSubscription&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    ChangeSubscription& operator=(ChangeSubscription&&) noexcept;
    ChangeSubscription(const ChangeSubscription&) = delete;
    ChangeSubscription& operator=(const ChangeSubscription&) = delete;
    ~ChangeSubscription();

    void reset();
    bool isActive() const { return m_id != 0; }

private:
    friend class SoundServer;
    explicit ChangeSubscription(uint64_t id) : m_id(id) {}
    uint64_t m_id = 0;
};

// The sound server's devices and settings: sinks (outputs), sources (inputs,
// among them the monitor of every sink), the default sink and source, volume,
// mute, ports, modules and change events.
//
// A device's name is its persistent identity; its index is valid while it
// exists. Every call is synchronous (a round trip to the server) and
// thread-safe, but must not be made from a change observer. When the server
// cannot be reached, lists are empty, lookups answer nothing and changes
// answer false.
class SoundServer
{
public:
    using ChangeObserver = std::function<void(const DeviceChange&)>;

    static SoundServer& shared();

    bool isConnected();
    // The server's name and version ("pulseaudio 16.1", "PulseAudio (on PipeWire 0.3.65)").
    QString serverDescription();

    QList<AudioDeviceInfo> sinks();
    QList<AudioDeviceInfo> sources();
    // Sinks or sources, by direction.
    QList<AudioDeviceInfo> devices(bool isInput) { return isInput ? sources() : sinks(); }
    std::optional<AudioDeviceInfo> device(bool isInput, const QString& name);

    QString defaultSinkName();
    QString defaultSourceName();
    QString defaultDeviceName(bool isInput) { return isInput ? defaultSourceName() : defaultSinkName(); }
    bool setDefaultDevice(bool isInput, const QString& name);

    bool setMuted(bool isInput, const QString& name, bool muted);
    // Sets every channel to `volume` (1.0 = normal volume; values above 1 amplify).
    bool setVolume(bool isInput, const QString& name, float volume);
    bool setActivePort(bool isInput, const QString& name, const QString& port);

    // Loads a module; its index, or kInvalidIndex when the server refuses it.
    uint32_t loadModule(const QString& name, const QString& argument);
    // Returns once the module (and the devices it made) is gone.
    bool unloadModule(uint32_t index);
    QList<ModuleInfo> modules();

    // Devices added, removed or changed, and server changes (the defaults).
    // The observer runs on the sound server's own thread: it must return
    // quickly and must not call this class; hand the work to another queue.
    [[nodiscard]] ChangeSubscription addChangeObserver(ChangeObserver observer);

private:
    friend class ChangeSubscription;
    SoundServer();
    void removeObserver(uint64_t id);

    struct State;
    std::shared_ptr<State> d;
};

// The value of a module's property-list argument ("sink_properties=...")
// holding these properties. Quote characters and backslashes are dropped from
// keys and values: sound servers differ in how they read escapes, and no text
// from elsewhere may add arguments of its own.
QString modulePropertyList(const QMap<QString, QString>& properties);

} // namespace platform::audio
