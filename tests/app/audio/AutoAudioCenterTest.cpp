#include "app/audio/AutoAudioCenter.h"
#include "app/audio/AudioRoutingJournal.h"
#include "app/audio/VirtualAudioDriver.h"
#include "platform/foundation/PropertyList.h"

#include "support/Files.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <iostream>
#include <string>
#include <thread>

namespace app {

using namespace AudioRoutingDevices;
using platform::audio::CompositeDevices;

namespace {

// Set in the environment of the program the crash test starts and kills.
constexpr char kRoutingRunVariable[] = "VD_TEST_ROUTING_RUN_TO_KILL";
constexpr char kRoutingInPlace[] = "routing in place";

class AutoAudioCenterTest : public vdtest::SoundServerTest
{
protected:
    // A centre of the test's own, made once the server is as the test wants it.
    AutoAudioCenter& makeCenter()
    {
        center = std::make_unique<AutoAudioCenter>();
        // The centre answers the change events of the devices it made 0.1 s
        // after them, and nothing marks that it has: let that pass.
        vdtest::spin(250);
        return *center;
    }
    void TearDown() override
    {
        if (center)
            center->resetAudioConfig();
        center.reset();
        SoundServerTest::TearDown();
    }
    static QString defaultSink() { return server().defaultSinkName(); }
    static QString defaultSource() { return server().defaultSourceName(); }
    static int aggregateLoopbacks()
    {
        return modulesFor(QStringLiteral("module-loopback"), kAggregateServerName);
    }
    static int nullSinks(const QString& name) { return modulesFor(QStringLiteral("module-null-sink"), name); }
    static int combineSinks()
    {
        return modulesFor(QStringLiteral("module-combine-sink"), kStackedOutputServerName);
    }
    static bool noteExists() { return QFileInfo::exists(AudioRoutingJournal::filePath()); }
    // The routing devices the note on disk names.
    static QStringList notedDevices()
    {
        return platform::PropertyList::read(AudioRoutingJournal::filePath())
            .toMap()
            .value("Devices")
            .toStringList();
    }

    std::unique_ptr<AutoAudioCenter> center;
};

} // namespace

TEST_F(AutoAudioCenterTest, PreferredDevicesAndTheVirtualDevice)
{
    AutoAudioCenter& c = makeCenter();
    EXPECT_FALSE(c.hasVidlarkDriver());
    EXPECT_FALSE(c.vidlarkPlugDevice().has_value());
    ASSERT_TRUE(c.defaultInputDevice().has_value());
    EXPECT_EQ(c.defaultInputDevice()->coreAudioDeviceUID(), kMicrophone);
    ASSERT_TRUE(c.defaultOutputDevice().has_value());
    EXPECT_EQ(c.defaultOutputDevice()->coreAudioDeviceUID(), kSpeakers);
    EXPECT_EQ(c.deviceWithID(c.originOutputID(), false)->coreAudioDeviceUID(), kSpeakers);
    EXPECT_EQ(c.deviceWithID(c.originInputID(), true)->coreAudioDeviceUID(), kMicrophone);

    // The driver is seen once the lists are read again; a muted one is unmuted.
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    server().setMuted(false, kVirtualDeviceUID, true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return c.hasVidlarkDriver(); }, 10000));
    EXPECT_FALSE(server().device(false, kVirtualDeviceUID)->muted);
    // The preferred devices are never the program's own.
    EXPECT_EQ(c.defaultOutputDevice()->coreAudioDeviceUID(), kSpeakers);
    EXPECT_EQ(c.defaultInputDevice()->coreAudioDeviceUID(), kMicrophone);
}

TEST_F(AutoAudioCenterTest, ComputerSoundRoutingMakesTheDevicesOnceAndResetUndoesEverything)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    AutoAudioCenter& c = makeCenter();

    for (int type : {AutoAudioCenter::ComputerSoundAndMicrophone, AutoAudioCenter::ComputerSound,
                     AutoAudioCenter::ComputerSoundAndMicrophone}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(c.configAudioForType(type));
        vdtest::spin(250); // the same for the devices this makes
        // The computer's sound goes to the virtual device and on to the speakers.
        EXPECT_EQ(defaultSink(), kStackedOutputServerName);
        EXPECT_EQ(platform::audio::CompositeDevices::combinedSinks(kStackedOutputServerName),
                  (QStringList{kVirtualDeviceUID, kSpeakers}));
        EXPECT_EQ(defaultSource(), kMicrophone);
        EXPECT_TRUE(c.isAutoMode());
        EXPECT_FALSE(c.isConfiging());
        EXPECT_EQ(c.selectOutputUID(), kStackedOutputUID);
        EXPECT_EQ(c.selectInputUID(), kMicrophone);
        // Exactly one, however often it is asked for; the microphone stays
        // closed until something records through the aggregate device.
        EXPECT_EQ(combineSinks(), 1);
        EXPECT_EQ(nullSinks(kAggregateServerName), 0);
        EXPECT_EQ(loopbacksReading(kMicrophone), 0);
    }

    c.resetAudioConfig();
    EXPECT_EQ(defaultSink(), kSpeakers);
    EXPECT_EQ(defaultSource(), kMicrophone);
    EXPECT_FALSE(c.isAutoMode());
    EXPECT_EQ(combineSinks(), 0);
    EXPECT_EQ(nullSinks(kAggregateServerName), 0);
    EXPECT_EQ(aggregateLoopbacks(), 0);
    EXPECT_TRUE(server().device(false, kVirtualDeviceUID).has_value()) << "the driver stays";

    // A second round builds them again.
    c.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    EXPECT_EQ(defaultSink(), kStackedOutputServerName);
    EXPECT_EQ(combineSinks(), 1);
}

TEST_F(AutoAudioCenterTest, TheAggregateDeviceLivesWhileAUseOfItIsHeld)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    AutoAudioCenter& c = makeCenter();
    c.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    vdtest::spin(250);
    const std::string routed = moduleList();
    EXPECT_FALSE(c.aggregateDevice());

    // Two recordings through it: one device of the virtual device and the microphone.
    auto first = c.useAggregateDevice();
    auto second = c.useAggregateDevice();
    vdtest::spin(250); // its own change events pass, and change nothing
    ASSERT_TRUE(c.aggregateDevice());
    const uint32_t built = c.aggregateDevice()->coreAudioDeviceID();
    EXPECT_EQ(c.defaultInputUID(), kMicrophone);
    EXPECT_EQ(nullSinks(kAggregateServerName), 1);
    EXPECT_EQ(aggregateLoopbacks(), 2);
    EXPECT_EQ(loopbacksReading(kMicrophone), 1);
    EXPECT_EQ(notedDevices(), (QStringList{kStackedOutputServerName, kAggregateServerName}));

    // One ends: the other keeps the device as it is.
    first.reset();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_TRUE(c.aggregateDevice());
    EXPECT_EQ(c.aggregateDevice()->coreAudioDeviceID(), built);

    // The last one ends on another thread: the device goes on the main queue.
    std::thread([&second] { second.reset(); }).join();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(loopbacksReading(kMicrophone), 0);
    EXPECT_EQ(moduleList(), routed) << "only the multi-output device and the virtual device stay";
    EXPECT_EQ(notedDevices(), QStringList{kStackedOutputServerName});

    // A use taken before the removal has run keeps the device, unbuilt.
    auto again = c.useAggregateDevice();
    ASSERT_TRUE(c.aggregateDevice());
    const uint32_t rebuilt = c.aggregateDevice()->coreAudioDeviceID();
    again.reset();
    again = c.useAggregateDevice();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_TRUE(c.aggregateDevice());
    EXPECT_EQ(c.aggregateDevice()->coreAudioDeviceID(), rebuilt);
    EXPECT_EQ(loopbacksReading(kMicrophone), 1);
}

TEST_F(AutoAudioCenterTest, TheGuardPutsTheOutputBackAfterAnOutsideChange)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    AutoAudioCenter& c = makeCenter();
    c.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    ASSERT_EQ(defaultSink(), kStackedOutputServerName);

    server().setDefaultDevice(false, kSpeakers); // behind the program's back
    EXPECT_TRUE(vdtest::waitUntil([] { return defaultSink() == kStackedOutputServerName; }));

    // An explicit choice ends the guard.
    c.configOutputAudio(c.defaultOutputDevice());
    EXPECT_FALSE(c.isAutoMode());
    EXPECT_EQ(defaultSink(), kSpeakers);
    EXPECT_TRUE(c.isConfigOutput());
    server().setDefaultDevice(false, kVirtualDeviceUID);
    vdtest::spin(700); // two checks of the ended guard, which put nothing back
    EXPECT_EQ(defaultSink(), kVirtualDeviceUID);
}

TEST_F(AutoAudioCenterTest, WithoutTheDriverTheSpeakersAreGuardedAndNothingIsBuilt)
{
    AutoAudioCenter& c = makeCenter();
    c.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    const auto use = c.useAggregateDevice();
    EXPECT_EQ(c.selectOutputUID(), kSpeakers);
    EXPECT_EQ(defaultSink(), kSpeakers);
    EXPECT_EQ(nullSinks(kAggregateServerName), 0);
    EXPECT_EQ(combineSinks(), 0);
    EXPECT_TRUE(c.isAutoMode());
    ASSERT_TRUE(VirtualAudioDriver::createDevice()); // an outside change of the output
    server().setDefaultDevice(false, kVirtualDeviceUID);
    EXPECT_TRUE(vdtest::waitUntil([] { return defaultSink() == kSpeakers; }, 10000));
    // The aggregate device in use follows once it can be built.
    EXPECT_TRUE(vdtest::waitUntil([] { return aggregateLoopbacks() == 2; }, 10000));
}

TEST_F(AutoAudioCenterTest, MicrophoneOnlyLeavesTheOutputAndRaisesASilentInput)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    // Start from the virtual device's monitor as the input and a muted, silent microphone.
    server().setDefaultDevice(true, kVirtualDeviceUID + QStringLiteral(".monitor"));
    server().setMuted(true, kMicrophone, true);
    server().setVolume(true, kMicrophone, 0.0f);
    AutoAudioCenter& c = makeCenter();

    EXPECT_TRUE(c.configAudioForType(AutoAudioCenter::MicrophoneOnly));
    EXPECT_EQ(defaultSink(), kSpeakers);
    EXPECT_EQ(defaultSource(), kMicrophone);
    const auto mic = server().device(true, kMicrophone);
    EXPECT_FALSE(mic->muted);
    EXPECT_NEAR(mic->volume, 1.0f, 0.01f);
    EXPECT_FALSE(c.isAutoMode());
    EXPECT_TRUE(c.isConfiging()) << "device changes stay unanswered until the next choice";

    // The reset undoes the input change, but a routing device is never put
    // back: the preferred microphone stands in for the virtual device.
    c.resetAudioConfig();
    EXPECT_EQ(defaultSource(), kMicrophone);
    EXPECT_FALSE(c.isConfiging());
}

TEST_F(AutoAudioCenterTest, ResetPutsBackTheSavedDevicesUnlessTheUserChangedThem)
{
    // The user's own output is another plain sink; a third one stands for a later choice.
    const QString headphones = QStringLiteral("vd_test_headphones");
    const QString other = QStringLiteral("vd_test_other");
    ASSERT_TRUE(
        platform::audio::CompositeDevices::createNullSink(headphones, QStringLiteral("Headphones"), 44100));
    ASSERT_TRUE(platform::audio::CompositeDevices::createNullSink(other, QStringLiteral("Other"), 44100));
    server().setDefaultDevice(false, headphones);
    AutoAudioCenter& c = makeCenter();

    c.configOutputAudio(c.deviceWithUID(kSpeakers, false));
    EXPECT_EQ(defaultSink(), kSpeakers);
    c.resetAudioConfig();
    EXPECT_EQ(defaultSink(), headphones);

    // A change the user made after the centre's is left alone.
    c.configOutputAudio(c.deviceWithUID(kSpeakers, false));
    server().setDefaultDevice(false, other);
    c.resetAudioConfig();
    EXPECT_EQ(defaultSink(), other);

    // The virtual device is never left as the output, whoever chose it.
    server().setDefaultDevice(false, headphones);
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    server().setDefaultDevice(false, kVirtualDeviceUID);
    c.resetAudioConfig();
    EXPECT_EQ(defaultSink(), headphones);

    // configOutputAudio with nothing restores the saved output.
    c.configOutputAudio(c.deviceWithUID(kSpeakers, false));
    c.configOutputAudio(std::nullopt);
    EXPECT_EQ(defaultSink(), headphones);
    EXPECT_FALSE(c.isConfigOutput());
    platform::audio::CompositeDevices::destroy(headphones);
    platform::audio::CompositeDevices::destroy(other);
}

TEST_F(AutoAudioCenterTest, ExplicitInputChoicesAndTheirRestore)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    AutoAudioCenter& c = makeCenter();
    std::optional<AudioCaptureDevice> plugInput;
    ASSERT_TRUE(vdtest::waitUntil([&] {
        plugInput = AudioCaptureDevice::deviceWithUniqueID(kVirtualDeviceUID);
        return plugInput.has_value();
    }));
    c.configInputAudio(plugInput);
    EXPECT_EQ(defaultSource(), kVirtualDeviceUID + QStringLiteral(".monitor"));
    EXPECT_TRUE(c.isConfigInput());
    EXPECT_EQ(c.configInputUID(), kVirtualDeviceUID);
    c.configInputAudio(std::nullopt);
    EXPECT_EQ(defaultSource(), kMicrophone);
    EXPECT_FALSE(c.isConfigInput());

    c.configInputSSAudio(c.deviceWithUID(kVirtualDeviceUID, true));
    EXPECT_EQ(defaultSource(), kVirtualDeviceUID + QStringLiteral(".monitor"));
    c.resetAudioConfig();
    EXPECT_EQ(defaultSource(), kMicrophone);
}

TEST_F(AutoAudioCenterTest, ResetFinishesRegisteredRecordingsFirst)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    AutoAudioCenter& c = makeCenter();
    c.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    const auto use = c.useAggregateDevice();
    bool aggregateThereWhenFinished = false;
    int finished = 0;
    auto registration = AutoAudioCenter::registerRecording([&] {
        ++finished;
        aggregateThereWhenFinished = server().device(false, kAggregateServerName).has_value();
    });
    auto dropped = AutoAudioCenter::registerRecording([&] { finished += 100; });
    dropped.reset();
    c.resetAudioConfig();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(aggregateThereWhenFinished);
    c.resetAudioConfig();
    EXPECT_EQ(finished, 1) << "a finished recording is not finished twice";
}

} // namespace app

namespace app {

// The program the crash test starts: it routes the computer's sound and the
// microphone as a recording through the aggregate device does, says so, and
// waits to be killed.
TEST(AutoAudioCenterRunToKill, RoutesAndWaits)
{
    if (!qEnvironmentVariableIsSet(kRoutingRunVariable))
        GTEST_SKIP() << "runs only as the program ARunKilledWhileRoutingIsPutBackAtTheNextLaunch kills";
    AutoAudioCenter center;
    center.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    const auto use = center.useAggregateDevice();
    std::cout << kRoutingInPlace << std::endl;
    vdtest::spin(60000);
}

TEST_F(AutoAudioCenterTest, ARunKilledWhileRoutingIsPutBackAtTheNextLaunch)
{
    // The user's input is not the preferred microphone, so that the routing
    // changes both defaults.
    const QString other = QStringLiteral("vd_test_other");
    const QString otherMonitor = other + QStringLiteral(".monitor");
    ASSERT_TRUE(CompositeDevices::createNullSink(other, QStringLiteral("Other"), 44100));
    server().setDefaultDevice(true, otherMonitor);
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    const std::string before = moduleList();

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRoutingRunVariable, QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=AutoAudioCenterRunToKill.*")});
    QByteArray output;
    ASSERT_TRUE(vdtest::waitUntil(
        [&] {
            output += run.readAll();
            return output.contains(kRoutingInPlace);
        },
        20000))
        << output.toStdString();
    ASSERT_EQ(defaultSink(), kStackedOutputServerName);
    ASSERT_EQ(defaultSource(), kMicrophone);
    ASSERT_EQ(loopbacksReading(kMicrophone), 1);
    run.kill();
    ASSERT_TRUE(run.waitForFinished(5000));
    EXPECT_TRUE(noteExists());

    makeCenter(); // the next launch: the centre's first use
    EXPECT_EQ(defaultSink(), kSpeakers);
    EXPECT_EQ(defaultSource(), otherMonitor);
    EXPECT_EQ(loopbacksReading(kMicrophone), 0);
    EXPECT_EQ(moduleList(), before) << "all but the virtual device were the run's";
    EXPECT_FALSE(noteExists());
    CompositeDevices::destroy(other);
}

TEST_F(AutoAudioCenterTest, AfterTheResetNothingBuildsTheRoutingAgain)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    const std::string before = moduleList();
    AutoAudioCenter& c = makeCenter();
    EXPECT_EQ(moduleList(), before) << "the microphone is left alone until routing asks for it";
    c.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
    // A recording through the aggregate device that outlives the reset.
    auto use = c.useAggregateDevice();
    ASSERT_EQ(defaultSink(), kStackedOutputServerName);
    ASSERT_EQ(loopbacksReading(kMicrophone), 1);
    EXPECT_TRUE(noteExists());

    c.resetAudioConfig();
    // The reset's own device changes, and another one a moment later.
    vdtest::spin(500);
    const QString other = QStringLiteral("vd_test_other");
    ASSERT_TRUE(CompositeDevices::createNullSink(other, QStringLiteral("Other"), 44100));
    vdtest::spin(500);
    CompositeDevices::destroy(other);
    vdtest::spin(1000);
    EXPECT_EQ(moduleList(), before);
    EXPECT_EQ(defaultSink(), kSpeakers);
    EXPECT_EQ(defaultSource(), kMicrophone);
    EXPECT_FALSE(c.isAutoMode());
    EXPECT_FALSE(noteExists());

    // Its end, later, changes nothing either.
    use.reset();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(moduleList(), before);
    EXPECT_FALSE(noteExists());
}

TEST_F(AutoAudioCenterTest, ADamagedOrStaleNoteDoesNoHarm)
{
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    const std::string before = moduleList();
    const auto plist = [](const QVariant& content) {
        return platform::PropertyList::toData(content);
    };
    const QVariantMap gone{{"Output", QVariantMap{{"User", "vd_gone"}, {"Routed", kVirtualDeviceUID}}},
                           {"Input", QVariantMap{{"User", "vd_gone.monitor"}, {"Routed", "vd_gone_too"}}},
                           {"Devices", QStringList{kAggregateServerName, kStackedOutputServerName}},
                           {"Process", "an earlier run"}};
    const struct
    {
        const char* what;
        QByteArray content;
        QString defaultSinkBefore;
    } cases[] = {
        {"not a property list", QByteArray("\x01garbage\xff\x00", 10), kSpeakers},
        {"an empty file", QByteArray(), kSpeakers},
        {"a list in place of a dictionary", plist(QVariantList{1, "two"}), kSpeakers},
        {"values of the wrong types",
         plist(QVariantMap{{"Output", "text"}, {"Input", 5}, {"Devices", kAggregateServerName}}), kSpeakers},
        {"devices of others", plist(QVariantMap{{"Devices", QStringList{kSpeakers, kVirtualDeviceUID}}}),
         kSpeakers},
        // The virtual device left as the output goes; the user's is gone, the preferred one stands in.
        {"devices that are gone", plist(gone), kVirtualDeviceUID},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        server().setDefaultDevice(false, test.defaultSinkBefore);
        ASSERT_TRUE(vdtest::writeFile(AudioRoutingJournal::filePath(), test.content));
        AutoAudioCenter& c = makeCenter();
        EXPECT_EQ(moduleList(), before);
        EXPECT_EQ(defaultSink(), kSpeakers);
        EXPECT_EQ(defaultSource(), kMicrophone);
        EXPECT_FALSE(noteExists());

        // Routing notes afresh and puts everything back.
        c.configAudioForType(AutoAudioCenter::ComputerSoundAndMicrophone);
        const auto use = c.useAggregateDevice();
        EXPECT_EQ(notedDevices(), (QStringList{kStackedOutputServerName, kAggregateServerName}));
        c.resetAudioConfig();
        EXPECT_EQ(moduleList(), before);
        EXPECT_FALSE(noteExists());
    }
}

} // namespace app
