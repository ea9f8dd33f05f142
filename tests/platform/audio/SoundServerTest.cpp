#include "platform/audio/SoundServer.h"

#include "support/QtApp.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace platform::audio;

namespace {

// The devices that scripts/test gives the private sound server.
const QString kSpeakers = QStringLiteral("vd_test_speakers");
const QString kMicrophone = QStringLiteral("vd_test_microphone");

// A null sink of the test's own, unloaded at the end.
class ScratchSink
{
public:
    explicit ScratchSink(const QString& name)
        : name(name),
          module(SoundServer::shared().loadModule(
              QStringLiteral("module-null-sink"),
              QStringLiteral("sink_name=%1 rate=44100 sink_properties=%2")
                  .arg(name, modulePropertyList({{QStringLiteral("device.description"),
                                                  QStringLiteral("Scratch \"sink\" 'one' \\ x=1")}}))))
    {}
    ~ScratchSink()
    {
        if (module != kInvalidIndex)
            SoundServer::shared().unloadModule(module);
    }
    QString name;
    uint32_t module;
};

class SoundServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isConnected()) << "the test sound server is not running";
        ASSERT_EQ(server.defaultSinkName(), kSpeakers);
        ASSERT_EQ(server.defaultSourceName(), kMicrophone);
    }
    void TearDown() override
    {
        server.setDefaultDevice(false, kSpeakers);
        server.setDefaultDevice(true, kMicrophone);
    }
    SoundServer& server = SoundServer::shared();
};

const AudioDeviceInfo* findByName(const QList<AudioDeviceInfo>& list, const QString& name)
{
    for (const auto& d : list)
        if (d.name == name)
            return &d;
    return nullptr;
}

} // namespace

TEST_F(SoundServerTest, ListsSinksSourcesAndMonitors)
{
    const auto sinks = server.sinks();
    const auto sources = server.sources();
    const AudioDeviceInfo* speakers = findByName(sinks, kSpeakers);
    ASSERT_NE(speakers, nullptr);
    EXPECT_FALSE(speakers->isInput);
    EXPECT_EQ(speakers->description, QStringLiteral("TestSpeakers"));
    EXPECT_EQ(speakers->transport, Transport::Virtual);
    // The server moves an idle sink between its default and alternate rates
    // to suit the last stream played on it.
    EXPECT_TRUE(speakers->sampleRate == 44100u || speakers->sampleRate == 48000u) << speakers->sampleRate;
    EXPECT_GT(speakers->channels, 0);
    EXPECT_NE(speakers->ownerModule, kInvalidIndex);

    const AudioDeviceInfo* monitor = findByName(sources, kSpeakers + QStringLiteral(".monitor"));
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isInput);
    EXPECT_TRUE(monitor->isMonitor());
    EXPECT_EQ(monitor->monitorOfSink, kSpeakers);

    const AudioDeviceInfo* microphone = findByName(sources, kMicrophone);
    ASSERT_NE(microphone, nullptr);
    EXPECT_FALSE(microphone->isMonitor());
    EXPECT_TRUE(microphone->ports.isEmpty());

    const auto byName = server.device(true, kMicrophone);
    ASSERT_TRUE(byName.has_value());
    EXPECT_EQ(byName->index, microphone->index);
    EXPECT_FALSE(server.device(false, QStringLiteral("no_such_sink")).has_value());
}

TEST_F(SoundServerTest, LoadsModulesWithQuotedDescriptionsAndUnloadsThem)
{
    const QString name = QStringLiteral("vd_scratch_%1").arg(QDateTime::currentMSecsSinceEpoch());
    uint32_t module;
    {
        ScratchSink sink(name);
        module = sink.module;
        ASSERT_NE(module, kInvalidIndex);
        const auto device = server.device(false, name);
        ASSERT_TRUE(device.has_value());
        // Quotes and backslashes are dropped; nothing of the text became an argument.
        EXPECT_EQ(device->description, QStringLiteral("Scratch sink one  x=1"));
        EXPECT_EQ(device->ownerModule, module);
        bool listed = false;
        for (const ModuleInfo& m : server.modules())
            listed |= m.index == module && m.name == QStringLiteral("module-null-sink") &&
                      m.argument.contains(name);
        EXPECT_TRUE(listed);
    }
    EXPECT_FALSE(server.device(false, name).has_value());
    EXPECT_EQ(server.loadModule(QStringLiteral("module-no-such-thing"), QString()), kInvalidIndex);
    EXPECT_FALSE(server.unloadModule(module));
}

TEST_F(SoundServerTest, SetsDefaultsVolumeAndMute)
{
    ScratchSink sink(QStringLiteral("vd_scratch_defaults"));
    ASSERT_TRUE(server.setDefaultDevice(false, sink.name));
    EXPECT_EQ(server.defaultSinkName(), sink.name);
    ASSERT_TRUE(server.setDefaultDevice(true, sink.name + QStringLiteral(".monitor")));
    EXPECT_EQ(server.defaultSourceName(), sink.name + QStringLiteral(".monitor"));
    EXPECT_FALSE(server.setDefaultDevice(false, QString()));

    ASSERT_TRUE(server.setVolume(false, sink.name, 0.25f));
    EXPECT_NEAR(server.device(false, sink.name)->volume, 0.25f, 0.01f);
    ASSERT_TRUE(server.setMuted(false, sink.name, true));
    EXPECT_TRUE(server.device(false, sink.name)->muted);
    ASSERT_TRUE(server.setMuted(false, sink.name, false));
    EXPECT_FALSE(server.device(false, sink.name)->muted);
    EXPECT_FALSE(server.setVolume(false, QStringLiteral("no_such_sink"), 0.5f));
    EXPECT_FALSE(server.setMuted(true, QStringLiteral("no_such_source"), true));
    EXPECT_FALSE(server.setActivePort(false, sink.name, QStringLiteral("no-such-port")));
}

TEST_F(SoundServerTest, ReportsDevicesAddedRemovedAndDefaultChanges)
{
    std::mutex mutex;
    std::vector<DeviceChange> changes;
    ChangeSubscription subscription = server.addChangeObserver([&](const DeviceChange& change) {
        std::lock_guard lock(mutex);
        changes.push_back(change);
    });
    uint32_t sinkIndex;
    {
        ScratchSink sink(QStringLiteral("vd_scratch_events"));
        sinkIndex = server.device(false, sink.name)->index;
        server.setDefaultDevice(false, sink.name);
        server.setDefaultDevice(false, kSpeakers);
    }
    const auto seen = [&](DeviceChange::Kind kind, bool input, uint32_t index) {
        std::lock_guard lock(mutex);
        for (const auto& c : changes)
            if (c.kind == kind &&
                (kind == DeviceChange::Kind::ServerChanged || (c.isInput == input && c.index == index)))
                return true;
        return false;
    };
    EXPECT_TRUE(
        vdtest::waitUntil([&] { return seen(DeviceChange::Kind::Removed, false, sinkIndex); }, 10000));
    EXPECT_TRUE(seen(DeviceChange::Kind::Added, false, sinkIndex));
    EXPECT_TRUE(seen(DeviceChange::Kind::ServerChanged, false, 0));

    // Once reset, the observer hears nothing more. Every change reaches all
    // observers in turn, so once a witness has heard the last one, the reset
    // observer would have heard it too.
    subscription.reset();
    const size_t before = [&] {
        std::lock_guard lock(mutex);
        return changes.size();
    }();
    std::atomic<bool> witnessHeardRemoval{false};
    uint32_t againIndex;
    ChangeSubscription witness;
    {
        ScratchSink again(QStringLiteral("vd_scratch_events2"));
        againIndex = server.device(false, again.name)->index;
        witness = server.addChangeObserver([&](const DeviceChange& change) {
            if (change.kind == DeviceChange::Kind::Removed && !change.isInput && change.index == againIndex)
                witnessHeardRemoval = true;
        });
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return witnessHeardRemoval.load(); }, 10000));
    witness.reset();
    std::lock_guard lock(mutex);
    EXPECT_EQ(changes.size(), before);
}
