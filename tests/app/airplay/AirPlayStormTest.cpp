// The program itself, its receiver on, while hosts all over the network open
// and close connections to it by the hundred (127.0.0.2 to 127.0.0.254 in
// turn, in bursts): a phone on 127.0.0.1 pairs in the middle of it, stays
// the only device the program lists, and records 10 s as on a quiet
// network; the program never stalls and keeps nothing of what a storm
// cost.

#include "ProgramInNamespaceFixture.h"
#include "ReceiverFixture.h"

#include "platform/media/MediaAsset.h"

#include "support/AirPlayProgramDriver.h"
#include "support/ConnectionStorm.h"
#include "support/ProcessMemory.h"
#include "support/ToneAnalysis.h"
#include "support/WindowPingWatch.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <iostream>

namespace airplaystorm {

namespace {

using airplaytest::SenderRun;
using platform::media::MediaAsset;
using platform::media::MediaType;
using vdtest::AirPlayProgramDriver;
using Button = vdtest::AirPlayProgramDriver::RecorderButton;

const QString kSenderName = QStringLiteral("Storm Phone");
constexpr int kRecordSeconds = 10;
// Opened and closed while the phone records.
constexpr int kStormConnections = 1000;
constexpr int kPicturesPerSecond = 20;
// The longest the program's main thread may keep its windows waiting by
// its own work.
constexpr int kLongestStallMs = 250;
constexpr double kMemoryKeptMB = 50;

// Each connection of the storm is held half a second: more are open than
// the receiver keeps at once, so that it makes room all the time.
constexpr int kStormPerSecond = 120;

// Every list of the iOS submenu the program logged, in order.
QStringList loggedSubmenus(const QString& output)
{
    QStringList lists;
    static const QRegularExpression line(QStringLiteral("The iOS submenu lists: ?([^\\n]*)"));
    for (auto match = line.globalMatch(output); match.hasNext();)
        lists.append(match.next().captured(1).trimmed());
    return lists;
}

qint64 pictureCount(const QString& movie)
{
    qint64 pictures = 0;
    MediaAsset::readVideoFrames(movie, [&](const platform::media::PixelBufferPtr&, double) {
        ++pictures;
        return true;
    });
    return pictures;
}

class AirPlayStormTest : public airplaytest::PhoneRecordingProgramTest
{
protected:
    double residentMB() const { return vdtest::processMemoryMB("VmRSS", program->processId()); }
};

} // namespace

TEST_F(AirPlayStormTest, APhoneRecordsThroughAStormOfConnections)
{
    ASSERT_TRUE(program->start()) << program->output().toStdString();
    const std::optional<platform::WindowInfo> home =
        program->shownWindow(AirPlayProgramDriver::kHomeWindowName);
    ASSERT_TRUE(home);
    vdtest::WindowPingWatch mainThread(home->number, program->processId());
    ASSERT_TRUE(mainThread.usable());
    ASSERT_TRUE(vdtest::waitUntil([&] { return mainThread.answers() > 0; })) << "the program answers pings";

    // The storm is on when the phone comes: it pairs, names itself and sets
    // its streams up all the same, and its window shows it live.
    vdtest::ConnectionStorm storm(
        vdtest::ConnectionStorm::Plan::steady(app::OMAirplayManager::kFirstPort, kStormPerSecond));
    storm.start();
    ASSERT_TRUE(vdtest::waitUntil([&] { return storm.opened() >= 100; }, 20000))
        << storm.failed() << " failed";
    SenderRun sender(app::OMAirplayManager::kFirstPort,
                     {"--test-key", kTestKey, "pair-setup", "pair-verify", "setup-session:" + kSenderName,
                      "setup-mirror", "setup-audio:262144:own", "mirror-live:240"});
    ASSERT_TRUE(vdtest::waitUntil([&] { return !sender.line("setup-audio").isEmpty(); }, 60000))
        << sender.output();
    EXPECT_EQ(sender.line("pair-verify").value("stage2-status"), "200") << sender.output();
    EXPECT_EQ(sender.line("setup-audio").value("status"), "200") << sender.output();
    const std::optional<platform::WindowInfo> window =
        program->openSenderWindow(kSenderName, QSize(1170, 2532));
    ASSERT_TRUE(window) << program->output().toStdString();

    // Ten seconds recorded while a thousand connections and more come and
    // go. The recorder window is minimised meanwhile, as a user may leave
    // it: its live picture is then not drawn, which on the test desktop's
    // software OpenGL keeps the main thread busy for tenths of a second at
    // a time with no storm at all. The stall that counts is the main
    // thread's own work: on a shared machine the waits also hold the time
    // the program's threads waited for a processor, which the recording's
    // encoder and decoder threads, and any other program, take.
    ASSERT_TRUE(program->clickRecorderButton(*window, Button::Record)) << program->output().toStdString();
    ASSERT_TRUE(vdtest::waitUntil([] { return AirPlayProgramDriver::recordingMarked(); }, 10000));
    QElapsedTimer recording;
    recording.start();
    const int openedBefore = storm.opened();
    ASSERT_TRUE(program->minimize(*window));
    mainThread.restart();
    vdtest::waitUntil([&] { return recording.elapsed() >= kRecordSeconds * 1000; },
                      2 * kRecordSeconds * 1000);
    const int stormDuringRecording = storm.opened() - openedBefore;
    const int answered = mainThread.answers();
    ASSERT_TRUE(vdtest::waitUntil([&] { return mainThread.answers() > answered; }));
    const int recordingStallMs = mainThread.longestBusyMs();
    const int recordingWaitMs = mainThread.longestWaitMs();
    ASSERT_TRUE(program->chooseFirstStatusEntry()) << program->output().toStdString();
    const double recordedSpan = double(recording.elapsed()) / 1000;
    storm.stop();
    EXPECT_GE(stormDuringRecording, kStormConnections) << storm.failed() << " failed";
    EXPECT_LE(recordingStallMs, kLongestStallMs);

    // The recording holds its pictures, 20 a second, and its sound throughout.
    vdtest::waitUntil([] { return !AirPlayProgramDriver::registeredRecordings().isEmpty(); }, 90000);
    const QString movie = AirPlayProgramDriver::registeredRecordings().value(0);
    const std::optional<MediaAsset> asset = MediaAsset::open(movie);
    ASSERT_TRUE(asset) << program->output().toStdString();
    EXPECT_NEAR(asset->duration(), recordedSpan, 0.5);
    const qint64 pictures = pictureCount(movie);
    EXPECT_GE(double(pictures), 0.95 * kPicturesPerSecond * asset->duration()) << pictures << " pictures";
    std::vector<float> sound;
    int sampleRate = 0;
    ASSERT_TRUE(MediaAsset::readAudioMono(movie, &sound, &sampleRate));
    ASSERT_GT(sampleRate, 0);
    const double soundingSeconds =
        double(vdtest::ToneAnalysis::longestSoundingRun(sound, 1).size()) / sampleRate;
    EXPECT_GE(soundingSeconds, asset->duration() - 0.5);

    // Every list the program showed named the phone and nothing else.
    const QStringList submenus = loggedSubmenus(program->output());
    EXPECT_FALSE(submenus.isEmpty());
    for (const QString& entries : submenus)
        EXPECT_TRUE(entries.isEmpty() || entries == "[WiFi]" + kSenderName) << entries.toStdString();

    // A storm of a thousand connections leaves the program no larger, ten
    // seconds after it, than before it. Measured with the recording
    // delivered and settled: a recording keeps memory of its own.
    QElapsedTimer settling;
    settling.start();
    vdtest::waitUntil([&] { return settling.elapsed() >= 10000; }, 20000);
    const double memoryBefore = residentMB();
    vdtest::ConnectionStorm::Plan plan =
        vdtest::ConnectionStorm::Plan::steady(app::OMAirplayManager::kFirstPort, kStormPerSecond);
    plan.connections = kStormConnections;
    vdtest::ConnectionStorm second(plan);
    mainThread.restart();
    second.start();
    ASSERT_TRUE(vdtest::waitUntil([&] { return second.finished(); }, 60000));
    const int answeredInSecond = mainThread.answers();
    ASSERT_TRUE(vdtest::waitUntil([&] { return mainThread.answers() > answeredInSecond; }));
    const int secondStallMs = mainThread.longestBusyMs();
    const int secondWaitMs = mainThread.longestWaitMs();
    EXPECT_EQ(second.opened(), kStormConnections) << second.failed() << " failed";
    EXPECT_LE(secondStallMs, kLongestStallMs);
    QElapsedTimer sinceStorm;
    sinceStorm.start();
    vdtest::waitUntil([&] { return sinceStorm.elapsed() >= 10000; }, 20000);
    const double memoryAfter = residentMB();
    EXPECT_LE(memoryAfter - memoryBefore, kMemoryKeptMB)
        << memoryBefore << " MB before, " << memoryAfter << " after";
    EXPECT_EQ(loggedSubmenus(program->output()), submenus)
        << "the phone stayed listed, and nothing joined it";
    EXPECT_TRUE(program->isRunning());
    std::cout << "storm: " << stormDuringRecording << " connections while recording ("
              << storm.closedByReceiver() << " of the storm's closed by the receiver, " << storm.failed()
              << " failed), longest stall " << recordingStallMs << " ms of work in a wait of "
              << recordingWaitMs << " ms; " << pictures << " pictures in " << asset->duration()
              << " s, sound " << soundingSeconds << " s; a second storm of " << second.opened()
              << ": longest stall " << secondStallMs << " ms of work in a wait of " << secondWaitMs
              << " ms, memory " << memoryBefore << " -> " << memoryAfter << " MB" << std::endl;
}

} // namespace airplaystorm
