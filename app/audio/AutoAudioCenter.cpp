#include "app/audio/AutoAudioCenter.h"

#include "app/audio/AudioDeviceReports.h"
#include "app/audio/AudioDeviceRules.h"
#include "app/audio/AudioLogging.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/audio/AudioRoutingJournal.h"
#include "app/audio/VirtualAudioDriver.h"
#include "platform/audio/CompositeDevices.h"
#include "platform/audio/SoundServer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QTimer>

#include <atomic>
#include <map>
#include <tuple>
#include <utility>

namespace app {

using platform::Dispatch;
using platform::audio::DeviceChange;
using platform::audio::kInvalidIndex;
using platform::audio::SoundServer;
namespace Routing = AudioRoutingDevices;

struct AutoAudioCenter::State
{
    QList<TJAudioDevice> inputs;
    QList<TJAudioDevice> outputs;
    uint32_t originInputID = kInvalidIndex;
    uint32_t originOutputID = kInvalidIndex;
    QString defaultInputUID;
    bool isAutoMode = false;
    bool isConfiging = false;
    bool isConfigInput = false;
    bool isConfigOutput = false;
    QString configInputUID;
    QString configOutputUID;
    QString selectInputUID;
    QString selectOutputUID;
    // The use of the aggregate device handed out since the last reset, while
    // it lives: device changes keep the device up to date; otherwise one
    // found is removed.
    std::weak_ptr<const AggregateUse> aggregateUse;
    // What the aggregate device was last built from.
    uint32_t aggregateMicrophoneID = kInvalidIndex;
    uint32_t aggregateVirtualID = kInvalidIndex;
    // The default devices this centre set last (server names), while that
    // change has not been undone.
    QString changedInput;
    QString changedOutput;
};

struct AutoAudioCenter::Life
{
    platform::audio::ChangeSubscription changes;
    std::atomic<bool> updatePending{false};
};

// What the leases share: its end is the end of the last lease.
struct AutoAudioCenter::AggregateUse
{
    AggregateUse(AutoAudioCenter* center, std::weak_ptr<Life> life) : center(center), life(std::move(life)) {}
    AggregateUse(const AggregateUse&) = delete;
    AggregateUse& operator=(const AggregateUse&) = delete;
    ~AggregateUse()
    {
        // The last lease may go on any thread; the routing changes on the main one.
        Dispatch::async([center = center, life = life] {
            if (!life.expired())
                center->releaseAggregateDevice();
        });
    }

    AutoAudioCenter* center;
    std::weak_ptr<Life> life;
};

AutoAudioCenter& AutoAudioCenter::defaultCenter()
{
    static AutoAudioCenter* center = new AutoAudioCenter; // lives for the whole process
    return *center;
}

AutoAudioCenter::AutoAudioCenter()
    : m_state(std::make_unique<platform::Guarded<State>>()), m_life(std::make_shared<Life>())
{
    reloadCaches(true, true);
    // What a crashed run left routed is not the user's set-up: put it back
    // before the user's devices are read.
    putBackLeftovers();

    // A Bluetooth headset microphone is never left as the default input: it
    // turns the headset into low-quality telephone mode.
    if (const auto current = m_deviceCenter.selectedInputDevice(); current && current->isBlueDevice())
        makeDefault(defaultInputDevice(), true);

    const uint32_t input = m_deviceCenter.selectedInputDeviceID();
    const uint32_t output = m_deviceCenter.selectedOutputDeviceID();
    m_state->with([&](State& s) {
        s.originInputID = input;
        s.originOutputID = output;
    });

    if (const auto plug = vidlarkPlugDevice(); plug && plug->sampleRate() != Routing::kSampleRate)
        plug->setSampleRate(Routing::kSampleRate);
    updateAggDevices(true);

    std::weak_ptr<Life> weakLife = m_life;
    m_life->changes = SoundServer::shared().addChangeObserver([this, weakLife](const DeviceChange& change) {
        if (change.kind != DeviceChange::Kind::Added && change.kind != DeviceChange::Kind::Removed)
            return;
        auto life = weakLife.lock();
        // One update for a burst of changes (a module brings a sink and its monitor).
        if (!life || life->updatePending.exchange(true))
            return;
        Dispatch::after(0.1, [this, weakLife] {
            if (auto alive = weakLife.lock()) {
                alive->updatePending = false;
                deviceUpdate();
            }
        });
    });
    submitDevicesData();
}

AutoAudioCenter::~AutoAudioCenter()
{
    m_life->changes.reset();
    stopCheckTimer();
}

// --- caches and state ------------------------------------------------------

void AutoAudioCenter::reloadCaches(bool inputs, bool outputs)
{
    const QList<TJAudioDevice> in = inputs ? m_deviceCenter.inputDevices() : QList<TJAudioDevice>();
    const QList<TJAudioDevice> out = outputs ? m_deviceCenter.outputDevices() : QList<TJAudioDevice>();
    m_state->with([&](State& s) {
        if (inputs)
            s.inputs = in;
        if (outputs)
            s.outputs = out;
    });
}

QList<TJAudioDevice> AutoAudioCenter::cacheInputDevices() const
{
    return m_state->with([](const State& s) { return s.inputs; });
}

QList<TJAudioDevice> AutoAudioCenter::cacheOutputDevices() const
{
    return m_state->with([](const State& s) { return s.outputs; });
}

void AutoAudioCenter::setConfiging(bool configing)
{
    m_state->with([&](State& s) { s.isConfiging = configing; });
}

uint32_t AutoAudioCenter::originInputID() const
{
    return m_state->with([](const State& s) { return s.originInputID; });
}

uint32_t AutoAudioCenter::originOutputID() const
{
    return m_state->with([](const State& s) { return s.originOutputID; });
}

QString AutoAudioCenter::defaultInputUID() const
{
    return m_state->with([](const State& s) { return s.defaultInputUID; });
}

bool AutoAudioCenter::isAutoMode() const
{
    return m_state->with([](const State& s) { return s.isAutoMode; });
}

bool AutoAudioCenter::isConfiging() const
{
    return m_state->with([](const State& s) { return s.isConfiging; });
}

bool AutoAudioCenter::isConfigInput() const
{
    return m_state->with([](const State& s) { return s.isConfigInput; });
}

bool AutoAudioCenter::isConfigOutput() const
{
    return m_state->with([](const State& s) { return s.isConfigOutput; });
}

QString AutoAudioCenter::configInputUID() const
{
    return m_state->with([](const State& s) { return s.configInputUID; });
}

QString AutoAudioCenter::configOutputUID() const
{
    return m_state->with([](const State& s) { return s.configOutputUID; });
}

QString AutoAudioCenter::selectInputUID() const
{
    return m_state->with([](const State& s) { return s.selectInputUID; });
}

QString AutoAudioCenter::selectOutputUID() const
{
    return m_state->with([](const State& s) { return s.selectOutputUID; });
}

std::optional<TJAudioDevice> AutoAudioCenter::deviceWithID(uint32_t deviceID, bool isInput) const
{
    for (const TJAudioDevice& d : isInput ? cacheInputDevices() : cacheOutputDevices()) {
        if (d.coreAudioDeviceID() == deviceID)
            return d;
    }
    return std::nullopt;
}

std::optional<TJAudioDevice> AutoAudioCenter::deviceWithUID(const QString& uid, bool isInput) const
{
    for (const TJAudioDevice& d : isInput ? cacheInputDevices() : cacheOutputDevices()) {
        if (d.coreAudioDeviceUID() == uid)
            return d;
    }
    return std::nullopt;
}

// --- preferred devices -----------------------------------------------------

namespace {

std::optional<TJAudioDevice> unmuted(std::optional<TJAudioDevice> device)
{
    if (device && device->isMuted())
        device->setMuted(false);
    return device;
}

} // namespace

std::optional<TJAudioDevice> AutoAudioCenter::defaultInputDevice()
{
    const QList<AudioCaptureDevice> captureDevices = AudioCaptureDevice::devices();
    const auto origin = deviceWithID(originInputID(), true);
    QList<AudioDeviceRules::DeviceTraits> traits;
    for (const AudioCaptureDevice& d : captureDevices)
        traits.append({d.uniqueID, d.transportType, 0, d.activePort,
                       origin && origin->coreAudioDeviceUID() == d.uniqueID});
    const int chosen = AudioDeviceRules::preferredMicrophone(traits);
    if (chosen < 0)
        return std::nullopt;
    return unmuted(deviceWithUID(captureDevices[chosen].uniqueID, true));
}

std::optional<TJAudioDevice> AutoAudioCenter::defaultOutputDevice()
{
    const QList<TJAudioDevice> outputs = cacheOutputDevices();
    const uint32_t origin = originOutputID();
    QList<AudioDeviceRules::DeviceTraits> traits;
    for (const TJAudioDevice& d : outputs) {
        traits.append({d.coreAudioDeviceUID(), d.coreAudioTransportType(), d.coreAudioSourceType(),
                       d.portType(), d.coreAudioDeviceID() == origin});
    }
    const int chosen = AudioDeviceRules::preferredOutput(traits);
    return chosen < 0 ? std::nullopt : unmuted(outputs[chosen]);
}

std::optional<TJAudioDevice> AutoAudioCenter::vidlarkPlugDevice()
{
    const auto plug = unmuted(deviceWithUID(Routing::kVirtualDeviceUID, false));
    if (plug)
        reportVidlarkDriver();
    return plug;
}

std::optional<TJAudioDevice> AutoAudioCenter::stackedOutputDevice() const
{
    return deviceWithUID(Routing::kStackedOutputUID, false);
}

// --- aggregate and multi-output devices -------------------------------------

namespace {

std::optional<TJAudioDevice> lastWithUID(const QList<TJAudioDevice>& list, const QString& uid)
{
    std::optional<TJAudioDevice> found;
    for (const TJAudioDevice& d : list) {
        if (d.coreAudioDeviceUID() == uid)
            found = d;
    }
    return found;
}

} // namespace

AutoAudioCenter::AggregateLease AutoAudioCenter::useAggregateDevice()
{
    AggregateLease lease = m_state->with([&](State& s) {
        AggregateLease current = s.aggregateUse.lock();
        if (!current) {
            current = std::make_shared<const AggregateUse>(this, m_life);
            s.aggregateUse = current;
        }
        return current;
    });
    if (const auto aggregate = createAggregateDevice();
        aggregate && aggregate->sampleRate() != Routing::kSampleRate)
        aggregate->setSampleRate(Routing::kSampleRate);
    return lease;
}

std::optional<TJAudioDevice> AutoAudioCenter::aggregateDevice() const
{
    return isAggregateInUse() ? lastWithUID(cacheInputDevices(), Routing::kAggregateUID) : std::nullopt;
}

bool AutoAudioCenter::isAggregateInUse() const
{
    return m_state->with([](const State& s) { return !s.aggregateUse.expired(); });
}

void AutoAudioCenter::releaseAggregateDevice()
{
    if (!isAggregateInUse())
        removeAggregateDevice();
}

// By its name, whatever the caches hold; the note follows.
void AutoAudioCenter::removeAggregateDevice()
{
    if (platform::audio::CompositeDevices::destroy(Routing::kAggregateServerName))
        reloadCaches(true, false);
    AudioRoutingJournal::forgetDevice(Routing::kAggregateServerName);
    m_state->with([](State& s) {
        s.aggregateMicrophoneID = kInvalidIndex;
        s.aggregateVirtualID = kInvalidIndex;
        s.defaultInputUID.clear();
    });
}

std::optional<TJAudioDevice> AutoAudioCenter::createAggregateDevice()
{
    std::optional<TJAudioDevice> aggregate = lastWithUID(cacheInputDevices(), Routing::kAggregateUID);
    const auto mic = defaultInputDevice();
    const auto plug = plugDevice();
    if (plug && plug->sampleRate() != Routing::kSampleRate)
        plug->setSampleRate(Routing::kSampleRate);
    const bool changed = m_state->with([&](State& s) {
        s.defaultInputUID = mic ? mic->coreAudioDeviceUID() : QString();
        if (!mic || !plug)
            return false;
        // A device removed behind the program's back is built again.
        const bool sameMembers = s.aggregateMicrophoneID == mic->coreAudioDeviceID() &&
                                 s.aggregateVirtualID == plug->coreAudioDeviceID();
        if (sameMembers && aggregate)
            return false;
        s.aggregateMicrophoneID = mic->coreAudioDeviceID();
        s.aggregateVirtualID = plug->coreAudioDeviceID();
        return true;
    });
    if (!changed)
        return aggregate;
    AudioRoutingJournal::noteDevice(Routing::kAggregateServerName);
    if (aggregate) {
        m_deviceCenter.updateForDeviceID(aggregate->coreAudioDeviceID(), true,
                                         {plug->coreAudioDeviceUID(), mic->coreAudioDeviceUID()}, true);
    } else {
        const TJSubDevice virtualDevice{plug->coreAudioDeviceUID(), false};
        m_deviceCenter.createAggDevice({virtualDevice, {mic->coreAudioDeviceUID(), true}},
                                       Routing::kAggregateUID, virtualDevice, Routing::aggregateDeviceName());
    }
    reloadCaches(true, false);
    return lastWithUID(cacheInputDevices(), Routing::kAggregateUID);
}

void AutoAudioCenter::updateAggDevices(bool force)
{
    setConfiging(true);
    // A routing device the centre does not use is a leftover of an earlier
    // run; one it uses follows the preferred devices.
    if (const auto stacked = stackedOutputDevice()) {
        const bool inUse = m_state->with([](const State& s) {
            return (s.isAutoMode && s.selectOutputUID == Routing::kStackedOutputUID) ||
                   (s.isConfigOutput && s.configOutputUID == Routing::kStackedOutputUID);
        });
        if (!inUse && m_deviceCenter.selectedOutputDeviceUID() != Routing::kStackedOutputUID) {
            m_deviceCenter.destroyCustomDeviceWithID(stacked->coreAudioDeviceID(), false);
            reloadCaches(false, true);
        } else if (const auto plug = plugDevice()) {
            ensureStackedOutput(*plug);
        }
    }
    if (!isAggregateInUse()) {
        // Unused, it would only keep the microphone open.
        if (lastWithUID(cacheInputDevices(), Routing::kAggregateUID))
            removeAggregateDevice();
    } else if (const auto mic = defaultInputDevice();
               force || defaultInputUID() != (mic ? mic->coreAudioDeviceUID() : QString())) {
        createAggregateDevice();
    }
    setConfiging(false);
}

std::optional<TJAudioDevice> AutoAudioCenter::ensureStackedOutput(const TJAudioDevice& plug)
{
    QStringList members{plug.coreAudioDeviceUID()};
    if (const auto speakers = defaultOutputDevice())
        members.append(speakers->coreAudioDeviceUID());
    const auto stacked = stackedOutputDevice();
    QStringList current;
    if (stacked) {
        for (const QString& sink : platform::audio::CompositeDevices::combinedSinks(stacked->serverName()))
            current.append(Routing::uidForServerName(sink));
        if (current == members)
            return stacked;
    }
    const bool wasDefault = m_deviceCenter.selectedOutputDeviceUID() == Routing::kStackedOutputUID;
    AudioRoutingJournal::noteDevice(Routing::kStackedOutputServerName);
    if (stacked) {
        m_deviceCenter.updateForDeviceID(stacked->coreAudioDeviceID(), false, members, false);
    } else {
        QList<TJSubDevice> subDevices;
        for (const QString& uid : members)
            subDevices.append({uid, false});
        m_deviceCenter.createMultOutputDevice(
            subDevices, Routing::kStackedOutputUID, subDevices.first(),
            QStringLiteral("Vidlark %1").arg(platform::localized("Multi-Output Device")));
    }
    reloadCaches(false, true);
    // Loaded anew, the device has a new ID, and the server fell back to
    // another output meanwhile.
    if (wasDefault)
        m_deviceCenter.setSelectedOutputDevice(stackedOutputDevice());
    return stackedOutputDevice();
}

std::optional<TJAudioDevice> AutoAudioCenter::outputRouteFor(const std::optional<TJAudioDevice>& device)
{
    if (!device || device->coreAudioDeviceUID() != Routing::kVirtualDeviceUID)
        return device;
    // Without speakers to join, the virtual device alone takes the sound.
    const auto stacked = ensureStackedOutput(*device);
    return stacked ? stacked : device;
}

void AutoAudioCenter::destroyRoutingDevices()
{
    removeAggregateDevice();
    if (const auto stacked = stackedOutputDevice())
        m_deviceCenter.destroyCustomDeviceWithID(stacked->coreAudioDeviceID(), false);
    reloadCaches(true, true);
}

// --- default devices ---------------------------------------------------------

void AutoAudioCenter::makeDefault(const std::optional<TJAudioDevice>& device, bool isInput)
{
    if (!device)
        return;
    // Noted first: a run that ends before it can put the change back leaves
    // the note for the next one.
    AudioRoutingJournal::noteDefaultChange(isInput, SoundServer::shared().defaultDeviceName(isInput),
                                           device->serverName());
    if (isInput)
        m_deviceCenter.setSelectedInputDevice(device);
    else
        m_deviceCenter.setSelectedOutputDevice(device);
    m_state->with([&](State& s) { (isInput ? s.changedInput : s.changedOutput) = device->serverName(); });
}

void AutoAudioCenter::ensureDefault(const std::optional<TJAudioDevice>& device, bool isInput)
{
    const QString current =
        isInput ? m_deviceCenter.selectedInputDeviceUID() : m_deviceCenter.selectedOutputDeviceUID();
    if (device && device->coreAudioDeviceUID() != current)
        makeDefault(device, isInput);
}

std::optional<TJAudioDevice> AutoAudioCenter::substitute(const std::optional<TJAudioDevice>& device,
                                                         bool isInput)
{
    if (!device)
        return isInput ? defaultInputDevice() : defaultOutputDevice();
    const QString uid = device->coreAudioDeviceUID();
    if (uid == Routing::kVirtualDeviceUID ||
        uid == (isInput ? Routing::kAggregateUID : Routing::kStackedOutputUID))
        return isInput ? defaultInputDevice() : defaultOutputDevice();
    return device;
}

// Makes the saved device of one direction (or its stand-in) the default
// again, and forgets the centre's change.
void AutoAudioCenter::putBackOrigin(bool isInput)
{
    const auto device =
        substitute(deviceWithID(isInput ? originInputID() : originOutputID(), isInput), isInput);
    if (device)
        isInput ? m_deviceCenter.setSelectedInputDevice(device)
                : m_deviceCenter.setSelectedOutputDevice(device);
    forgetChange(isInput);
}

void AutoAudioCenter::forgetChange(bool isInput)
{
    m_state->with([&](State& s) { (isInput ? s.changedInput : s.changedOutput).clear(); });
    AudioRoutingJournal::forgetDefaultChange(isInput);
}

// The explicit restore: the saved device when the current default differs.
void AutoAudioCenter::restoreOrigin(bool isInput)
{
    const uint32_t origin = isInput ? originInputID() : originOutputID();
    const uint32_t current =
        isInput ? m_deviceCenter.selectedInputDeviceID() : m_deviceCenter.selectedOutputDeviceID();
    if (current != origin)
        putBackOrigin(isInput);
    else
        forgetChange(isInput);
}

// The reset of one direction: the centre's change is undone while it is still
// in force, and a routing device is never left as the default.
void AutoAudioCenter::undoChange(bool isInput)
{
    const QString currentUID =
        isInput ? m_deviceCenter.selectedInputDeviceUID() : m_deviceCenter.selectedOutputDeviceUID();
    const QString currentName = SoundServer::shared().defaultDeviceName(isInput);
    const QString changed =
        m_state->with([&](const State& s) { return isInput ? s.changedInput : s.changedOutput; });
    if ((!changed.isEmpty() && changed == currentName) || Routing::isRoutingDeviceUID(currentUID))
        putBackOrigin(isInput);
    else
        forgetChange(isInput);
}

// --- leftovers of an earlier run ----------------------------------------------

void AutoAudioCenter::putBackLeftovers()
{
    // Unreachable, the server keeps the note for a run that reaches it.
    if (!SoundServer::shared().isConnected())
        return;
    const auto leftovers = AudioRoutingJournal::leftovers();
    if (!leftovers)
        return;
    qCInfo(lcAudio) << "putting back the sound routing an earlier run left";
    putBackLeftoverDefault(leftovers->input, true);
    putBackLeftoverDefault(leftovers->output, false);
    for (const QString& sinkName : leftovers->devices)
        platform::audio::CompositeDevices::destroy(sinkName);
    AudioRoutingJournal::clear();
    reloadCaches(true, true);
}

// A default the earlier run set, or one of the routing devices, goes back to
// the user's device, or to the preferred one when the user's is gone. One the
// user has chosen since stays.
void AutoAudioCenter::putBackLeftoverDefault(const std::optional<AudioRoutingJournal::DefaultChange>& change,
                                             bool isInput)
{
    if (!change)
        return;
    SoundServer& server = SoundServer::shared();
    const QString current = server.defaultDeviceName(isInput);
    if (current != change->routedDevice && !Routing::isRoutingDeviceUID(Routing::uidForServerName(current)))
        return;
    if (!change->userDevice.isEmpty() && server.device(isInput, change->userDevice))
        server.setDefaultDevice(isInput, change->userDevice);
    else if (const auto preferred = substitute(std::nullopt, isInput))
        isInput ? m_deviceCenter.setSelectedInputDevice(preferred)
                : m_deviceCenter.setSelectedOutputDevice(preferred);
}

// --- routing operations -------------------------------------------------------

bool AutoAudioCenter::configAudioForType(int type)
{
    const bool routesComputerSound = type == ComputerSound || type == ComputerSoundAndMicrophone;
    setConfiging(true);
    const auto out = defaultOutputDevice();
    if (routesComputerSound) {
        std::optional<TJAudioDevice> target = out;
        if (const auto plug = vidlarkPlugDevice())
            target = outputRouteFor(plug);
        ensureDefault(target, false);
        const QString uid = target ? target->coreAudioDeviceUID() : QString();
        m_state->with([&](State& s) { s.selectOutputUID = uid; });
    }
    const auto mic = defaultInputDevice();
    ensureDefault(mic, true);
    m_state->with([&](State& s) { s.selectInputUID = mic ? mic->coreAudioDeviceUID() : QString(); });
    const float volume = m_deviceCenter.inputVolume();
    if (volume < 0.01f) // NaN (no volume to read) compares false and is left alone
        m_deviceCenter.setInputVolume(1.0f);
    if (routesComputerSound) {
        plugDevice(); // unmutes it
        m_state->with([](State& s) { s.isAutoMode = true; });
        startCheckTimer();
        setConfiging(false);
    }
    // A microphone-only set-up leaves device-change handling suspended until
    // the next explicit choice, restore or routed set-up.
    return true;
}

bool AutoAudioCenter::configInputAudio(const std::optional<AudioCaptureDevice>& device)
{
    m_state->with([](State& s) {
        s.isConfiging = true;
        s.isAutoMode = false;
    });
    stopCheckTimer();
    const auto entry = device ? deviceWithUID(device->uniqueID, true) : std::nullopt;
    if (entry) {
        ensureDefault(entry, true);
        m_state->with([&](State& s) {
            s.isConfigInput = true;
            s.configInputUID = entry->coreAudioDeviceUID();
        });
    } else {
        restoreOrigin(true);
        m_state->with([](State& s) { s.isConfigInput = false; });
    }
    setConfiging(false);
    return true;
}

bool AutoAudioCenter::configInputTJAudio(const std::optional<TJAudioDevice>& device)
{
    m_state->with([](State& s) {
        s.isAutoMode = false;
        s.isConfiging = true;
    });
    stopCheckTimer();
    if (device) {
        ensureDefault(device, true);
        m_state->with([](State& s) { s.isConfigInput = true; });
    } else {
        restoreOrigin(true);
        m_state->with([](State& s) { s.isConfigInput = false; });
    }
    setConfiging(false);
    return true;
}

bool AutoAudioCenter::configOutputAudio(const std::optional<TJAudioDevice>& device)
{
    m_state->with([](State& s) {
        s.isAutoMode = false;
        s.isConfiging = true;
    });
    stopCheckTimer();
    const auto entry = device ? deviceWithUID(device->coreAudioDeviceUID(), false) : std::nullopt;
    if (entry) {
        const auto target = outputRouteFor(entry);
        ensureDefault(target, false);
        m_state->with([&](State& s) {
            s.isConfigOutput = true;
            s.configOutputUID = target->coreAudioDeviceUID();
        });
    } else {
        restoreOrigin(false);
        m_state->with([](State& s) { s.isConfigOutput = false; });
    }
    setConfiging(false);
    return true;
}

void AutoAudioCenter::resetAudioConfig()
{
    // The output check and the device-change handling stand down first, so
    // that nothing builds the routing again once it is taken away.
    m_state->with([](State& s) {
        s.isConfiging = true;
        s.isAutoMode = false;
        s.aggregateUse.reset();
    });
    stopCheckTimer();
    finishRecordings();
    undoChange(true);
    undoChange(false);
    destroyRoutingDevices();
    AudioRoutingJournal::clear();
    setConfiging(false);
}

// --- output check and device changes ------------------------------------------

void AutoAudioCenter::startCheckTimer()
{
    if (!m_checkTimer) {
        m_checkTimer = std::make_unique<QTimer>();
        m_checkTimer->setInterval(300);
        QObject::connect(m_checkTimer.get(), &QTimer::timeout, [this] { checkAudioSetting(); });
    }
    m_checkTimer->start();
}

void AutoAudioCenter::stopCheckTimer()
{
    if (m_checkTimer)
        m_checkTimer->stop();
}

void AutoAudioCenter::checkAudioSetting()
{
    const auto [auto_, configing, selected] = m_state->with(
        [](const State& s) { return std::tuple(s.isAutoMode, s.isConfiging, s.selectOutputUID); });
    if (!auto_ || configing || m_deviceCenter.selectedOutputDeviceUID() == selected)
        return;
    std::weak_ptr<Life> weakLife = m_life;
    Dispatch::after(0.2, [this, weakLife] {
        if (weakLife.expired())
            return;
        setConfiging(true);
        const QString selectedUID = selectOutputUID();
        if (isAutoMode() && m_deviceCenter.selectedOutputDeviceUID() != selectedUID)
            makeDefault(deviceWithUID(selectedUID, false), false);
        setConfiging(false);
    });
}

void AutoAudioCenter::deviceUpdate()
{
    reloadCaches(true, true);
    if (const auto current = m_deviceCenter.selectedInputDevice(); current && current->isBlueDevice())
        makeDefault(defaultInputDevice(), true);

    // The saved devices follow the user's own changes, never the centre's and
    // never a routing device.
    const QString inputUID = m_deviceCenter.selectedInputDeviceUID();
    const QString inputName = SoundServer::shared().defaultSourceName();
    const uint32_t inputID = m_deviceCenter.selectedInputDeviceID();
    const QString outputUID = m_deviceCenter.selectedOutputDeviceUID();
    const QString outputName = SoundServer::shared().defaultSinkName();
    const uint32_t outputID = m_deviceCenter.selectedOutputDeviceID();
    const bool driver = hasVidlarkDriver();
    const bool configing = m_state->with([&](State& s) {
        if (!Routing::isRoutingDeviceUID(inputUID) && inputName != s.changedInput && inputID != kInvalidIndex)
            s.originInputID = inputID;
        if (driver && !Routing::isRoutingDeviceUID(outputUID) && outputName != s.changedOutput &&
            outputID != kInvalidIndex)
            s.originOutputID = outputID;
        return s.isConfiging;
    });
    if (!configing)
        updateAggDevices(true);
}

// --- recordings -----------------------------------------------------------------

namespace {

// Recordings are the process's, not one centre's: any reset finishes them all.
platform::Guarded<std::map<uint64_t, std::function<void()>>>& recordingRegistry()
{
    static auto* registry = new platform::Guarded<std::map<uint64_t, std::function<void()>>>;
    return *registry;
}

} // namespace

AutoAudioCenter::RecordingRegistration AutoAudioCenter::registerRecording(std::function<void()> finishNow)
{
    static std::atomic<uint64_t> nextID{1};
    const uint64_t id = nextID++;
    recordingRegistry().with([&](auto& map) { map.emplace(id, std::move(finishNow)); });
    RecordingRegistration registration;
    registration.m_unregister = [id] {
        recordingRegistry().with([id](auto& map) { map.erase(id); });
    };
    return registration;
}

AutoAudioCenter::RecordingRegistration&
AutoAudioCenter::RecordingRegistration::operator=(RecordingRegistration&& other) noexcept
{
    if (this != &other) {
        reset();
        m_unregister = std::move(other.m_unregister);
        other.m_unregister = nullptr;
    }
    return *this;
}

void AutoAudioCenter::RecordingRegistration::reset()
{
    if (auto unregister = std::exchange(m_unregister, nullptr))
        unregister();
}

void AutoAudioCenter::finishRecordings()
{
    // Taken out first: a finishing recording unregisters itself.
    const auto pending = recordingRegistry().with([](auto& map) { return std::exchange(map, {}); });
    for (const auto& [id, finish] : pending)
        finish();
}

// --- installer and reports ----------------------------------------------------------

void AutoAudioCenter::installPlgins()
{
    installPlginsWithBlock(nullptr);
}

void AutoAudioCenter::installPlginsWithBlock(std::function<void()> block)
{
    VirtualAudioDriver::install(std::move(block));
}

void AutoAudioCenter::reportVidlarkDriver()
{
    AudioDeviceReports::reportVidlarkDriver();
}

void AutoAudioCenter::submitDevicesData()
{
    std::weak_ptr<Life> weakLife = m_life;
    AudioDeviceReports::submit([this, weakLife]() -> std::optional<QList<TJAudioDevice>> {
        if (weakLife.expired())
            return std::nullopt;
        return cacheOutputDevices();
    });
}

QVariantList AutoAudioCenter::cacheOutputAudioDevices()
{
    return AudioDeviceReports::reportedDevices(false);
}

void AutoAudioCenter::setCacheOutputAudioDevices(const QVariantList& records)
{
    AudioDeviceReports::setReportedDevices(false, records);
}

QVariantList AutoAudioCenter::cacheInputAudioDevices()
{
    return AudioDeviceReports::reportedDevices(true);
}

void AutoAudioCenter::setCacheInputAudioDevices(const QVariantList& records)
{
    AudioDeviceReports::setReportedDevices(true, records);
}

} // namespace app
