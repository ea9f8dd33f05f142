#pragma once

// What the AirPlay recording benchmarks share: a recording of the stand-in
// phone made in the program itself, as a user makes it.
//
// The phone is the stand-in sender's mirror-live step: a 1170 x 2532 screen
// at 60 pictures a second that flashes once a second, with a 440 Hz tone.
// The program (`vidlark-dedudo`, with its receiver switched on) runs in a
// network namespace of the benchmark's own (nothing leaves the machine; its
// announcement reaches no discovery daemon) and is driven as the end-to-end
// test drives it: the phone chosen in the iOS submenu, its window's record
// button clicked once the picture shows, the recording's seconds spent, the
// stop button clicked, and the recording waited for in the library. The
// program records as it always does: the newest picture at most 20 times a
// second at 1080 x 2337 (short side 1080) with the default quality's
// settings, the sound in segments joined to the movie, the live picture
// drawn and the sound played meanwhile.

#include "app/airplay/OMAirplayManager.h"
#include "bench/BenchSupport.h"
#include "platform/media/MediaAsset.h"
#include "support/AirPlayProgramDriver.h"
#include "support/NetworkNamespace.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <optional>

namespace bench {

inline constexpr QSize kPhoneScreen(1170, 2532);
inline constexpr int kPhoneScreenFps = 60;
inline const QString kPhoneTestKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");
inline const QString kPhoneName = QStringLiteral("Bench Phone");

// What a benchmark of phone recordings runs in: a network namespace of its
// own (entered while the benchmark has one thread, before the application
// object, as the network tests do; the program it starts inherits it), the
// application object, and a temporary home that holds the phone's test key
// and the receiver switched on. Made first thing in the benchmark.
class MirroredPhoneBench
{
public:
    explicit MirroredPhoneBench(benchmark::State& state)
    {
        qputenv("VD_TEST_NETWORK", "own");
        vdtest::enterOwnNetworkNamespace();
        if (!vdtest::ownNetworkNamespaceUnavailable().isEmpty()) {
            state.SkipWithError(qPrintable(vdtest::ownNetworkNamespaceUnavailable()));
            return;
        }
        application();
        m_home.emplace();
        vdtest::AirPlayProgramDriver::prepareHome(kPhoneTestKey);
    }

    // False, with the run marked as skipped, when there is no namespace.
    bool ready() const { return m_home.has_value(); }

private:
    std::optional<vdtest::TempHome> m_home;
};

struct MirroredPhoneRecording
{
    // Why there is none; empty when it was made.
    QString failure;
    QString movie;
    // The program's CPU seconds and the wall seconds from the record click
    // to the recording listed.
    double programCpuSeconds = 0;
    double wallSeconds = 0;
    // The movie's length, picture rate and pictures (its length at its rate
    // for a container that does not count them).
    double duration = 0;
    double frameRate = 0;
    qint64 pictures = 0;
    // The most the sender fell behind its clock (large values mean the
    // machine was too busy for a fair run), and its CPU seconds.
    double senderLateMs = 0;
    double senderCpuSeconds = 0;
    // The machine's load average over the last minute, as the recording
    // is listed.
    double loadAverage = 0;
};

// Records the phone for `seconds` in a fresh program, in the home of a
// MirroredPhoneBench; `recording` is told when the recording starts (true)
// and when its stop is clicked (false).
inline MirroredPhoneRecording recordMirroredPhone(int seconds,
                                                  const std::function<void(bool)>& recording = {})
{
    // The mirroring outlasts the recording by this much: the window opens first.
    constexpr int kMirrorMarginSeconds = 30;
    MirroredPhoneRecording result;
    // The program's announcement reaches no discovery daemon: a system bus
    // that is not there.
    QProcessEnvironment environment;
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    vdtest::AirPlayProgramDriver program(VD_PROGRAM_PATH, environment);
    if (!program.start()) {
        result.failure = "the program did not start: " + program.output().right(400);
        return result;
    }
    const qsizetype listedBefore = vdtest::AirPlayProgramDriver::registeredRecordings().size();
    QProcess sender;
    sender.setProcessChannelMode(QProcess::MergedChannels);
    const double senderBefore = cpuSeconds(RUSAGE_CHILDREN);
    sender.start(VD_AIRPLAY_TEST_SENDER,
                 {"--port", QString::number(app::OMAirplayManager::kFirstPort), "--test-key", kPhoneTestKey,
                  "pair-setup", "pair-verify", "setup-session:" + kPhoneName, "setup-mirror",
                  "setup-audio:262144:own",
                  QStringLiteral("mirror-live:%1").arg(seconds + kMirrorMarginSeconds)});
    QString senderOutput;
    vdtest::waitUntil(
        [&] {
            senderOutput += QString::fromLocal8Bit(sender.readAll());
            return senderOutput.contains("setup-audio") || sender.state() == QProcess::NotRunning;
        },
        60000);
    const std::optional<platform::WindowInfo> window = program.openSenderWindow(kPhoneName, kPhoneScreen);
    if (!window) {
        result.failure = "the phone's window did not show it: " + program.output().right(400);
        return result;
    }

    const double programBefore = program.cpuSeconds();
    program.clickRecorderButton(*window, vdtest::AirPlayProgramDriver::RecorderButton::Record);
    if (recording)
        recording(true);
    QElapsedTimer recorded;
    recorded.start();
    spin(qint64(seconds) * 1000);
    program.clickRecorderButton(*window, vdtest::AirPlayProgramDriver::RecorderButton::Stop);
    if (recording)
        recording(false);
    const bool listed = vdtest::waitUntil(
        [&] { return vdtest::AirPlayProgramDriver::registeredRecordings().size() > listedBefore; }, 120000);
    result.programCpuSeconds = program.cpuSeconds() - programBefore;
    result.wallSeconds = double(recorded.elapsed()) / 1000;
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    if (loadFile.open(QIODevice::ReadOnly))
        result.loadAverage = loadFile.readAll().split(' ').value(0).toDouble();
    result.movie = vdtest::AirPlayProgramDriver::registeredRecordings().value(0);

    // The sender's own account of its pace comes at its end.
    vdtest::waitUntil([&] { return sender.state() == QProcess::NotRunning; },
                      (kMirrorMarginSeconds + 30) * 1000);
    result.senderCpuSeconds = cpuSeconds(RUSAGE_CHILDREN) - senderBefore;
    senderOutput += QString::fromLocal8Bit(sender.readAll());
    const QRegularExpressionMatch late = QRegularExpression("mirror-live .*late=(\\d+)").match(senderOutput);
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(result.movie);
    if (!listed || !asset || !late.hasMatch()) {
        result.failure =
            "the mirroring or its recording failed: " + senderOutput.right(300) + program.output().right(300);
        return result;
    }
    result.senderLateMs = late.captured(1).toDouble();
    const platform::media::MediaTrackInfo track =
        asset->tracksWithMediaType(platform::media::MediaType::Video).value(0);
    result.duration = asset->duration();
    result.frameRate = track.frameRate;
    result.pictures = track.frameCount > 0 ? track.frameCount : qRound64(asset->duration() * track.frameRate);
    return result;
}

} // namespace bench
