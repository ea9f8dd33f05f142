// The sound recorder window records for real on the test sound server: the
// microphone's 440 Hz tone with a pause, the computer's sound through the
// virtual device, a length limit, closing while recording and the status
// item's stop while idle; and pictures of each state.

#include "AudioRecorderFixture.h"

#include "app/audio/AudioRoutingDevices.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/ui/RollingLevelPlot.h"
#include "platform/media/AudioFileReader.h"

#include "support/ToneAnalysis.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace app {

namespace {

using vdtest::ToneAnalysis;

// The stream's bit rate as the file states it.
qint64 statedBitRate(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=bit_rate"),
                 QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
    probe.waitForFinished(10000);
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed().toLongLong();
}

class AudioRecordingEndToEndTest : public AudioRecorderFixture
{
protected:
    // The window on the test microphone: the offer of the virtual device,
    // which this server lacks, answered.
    AudioRecorderWindow* openOnMicrophone()
    {
        if (!openWindow())
            return nullptr;
        settle();
        closeDriverAlert();
        return window;
    }

    bool waitForRecorded(double seconds, int timeoutMs = 15000)
    {
        return vdtest::waitUntil([&] { return window->audioRecorder()->duration() >= seconds; }, timeoutMs);
    }

    std::vector<float> decode(const QString& path, platform::media::AudioTrackInfo* info)
    {
        std::vector<float> samples;
        platform::Error error;
        EXPECT_TRUE(platform::media::AudioFileReader::readAll(path, 0, 0, samples, info, &error))
            << error.message().toStdString();
        return samples;
    }
};

} // namespace

// 5 s, a 2 s pause and 3 s of the microphone become one 8 s M4A of the
// tone; the time shows alike in the window, the touch bar and the status
// item, and the plot stands still while paused. The test source delivers
// its sound in blocks of about a second, so an 8 s limit ends the take at
// an exact length.
TEST_F(AudioRecordingEndToEndTest, TheMicrophoneWithAPauseBecomesOneFile)
{
    ASSERT_TRUE(openOnMicrophone());
    window->setRecordDuration(8);
    window->audioRecord();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(waitForRecorded(5.0));
    window->pauseAction();
    ASSERT_TRUE(window->isPausing());
    vdtest::spin(200);
    const QList<float> plotAtPause = window->audioPlotTime()->history();
    const double atPause = window->audioRecorder()->duration();
    vdtest::spin(1800);
    EXPECT_NEAR(window->audioRecorder()->duration(), atPause, 0.05) << "a pause records nothing";
    EXPECT_EQ(window->audioPlotTime()->history(), plotAtPause);
    const QString shown = RecordingControlRules::timeText(float(atPause), -1);
    EXPECT_EQ(window->audioRecordTimeLbl()->text(), shown);
    EXPECT_EQ(window->timeLbl()->text(), shown);
    ASSERT_FALSE(statusItem.times.isEmpty());
    EXPECT_EQ(statusItem.times.last(), (std::pair<quint64, int>{quint64(atPause), 8}));
    window->pauseAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
    EXPECT_FALSE(window->isRecording());
    EXPECT_FALSE(window->isPausing());
    EXPECT_EQ(window->audioRecordTimeLbl()->text(), "00:00:00");
    EXPECT_TRUE(window->audioPlotTime()->history().isEmpty());

    const AudioCompletion& done = completions.first();
    EXPECT_TRUE(done.video.isEmpty());
    EXPECT_FALSE(done.error.has_value());
    const QString path = done.audio.toLocalFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QVAudioRecorder::audioCachePath());
    EXPECT_EQ(QFileInfo(path).suffix(), "m4a");
    platform::media::AudioTrackInfo info;
    const std::vector<float> samples = decode(path, &info);
    EXPECT_EQ(info.codecName, "aac");
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 44100);
    // Encoded at 256 kbit/s, which bounds the stream; a tone alone needs
    // less of it, but far more than a default 128 kbit/s would give.
    const qint64 bitRate = statedBitRate(path);
    EXPECT_GT(bitRate, 160000);
    EXPECT_LE(bitRate, 264000);
    EXPECT_NEAR(double(samples.size()) / 2 / 44100, 8.0, 0.3);
    const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                    samples.end() - long(samples.size() / 4));
    EXPECT_NEAR(ToneAnalysis::frequency(middle, 2, 44100), 440.0, 5.0);
    EXPECT_GT(ToneAnalysis::rms(middle, 2), 0.05);
    // The session is built again: the window can record once more.
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }));
}

// "System Sound" records what a program plays into the default output,
// which the routing sends through the virtual device.
TEST_F(AudioRecordingEndToEndTest, SystemSoundRecordsWhatTheComputerPlays)
{
    ASSERT_NO_FATAL_FAILURE(installVirtualDevice());
    ASSERT_TRUE(openWindow());
    settle();
    ASSERT_NO_FATAL_FAILURE(chooseEntry("System Sound"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recordedUID() == AudioRoutingDevices::kVirtualDeviceUID; }));
    ASSERT_TRUE(vdtest::waitUntil(
        [] { return server().defaultSinkName() == AudioRoutingDevices::kStackedOutputServerName; }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }));
    vdtest::TonePlayer player{QString()};
    ASSERT_TRUE(player.start());
    vdtest::spin(300);
    window->audioRecord();
    ASSERT_TRUE(waitForRecorded(2.0));
    window->audioRecord();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
    player.stop();

    platform::media::AudioTrackInfo info;
    const std::vector<float> samples = decode(completions.first().audio.toLocalFile(), &info);
    ASSERT_GT(samples.size(), size_t(44100));
    const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                    samples.end() - long(samples.size() / 4));
    EXPECT_GT(ToneAnalysis::rms(middle, 2), 0.05);
    EXPECT_NEAR(ToneAnalysis::frequency(middle, 2, 44100), 1000.0, 15.0);
}

// A 3 s limit ends the recording once 3 s are recorded, no later, and
// applies to that recording only; the length window stays shut meanwhile.
TEST_F(AudioRecordingEndToEndTest, ALengthLimitStopsAtItsLengthAndClears)
{
    ASSERT_TRUE(openOnMicrophone());
    window->setRecordDuration(3);
    EXPECT_EQ(window->timeSettingBtn()->text(), "00:00:03");
    window->audioRecord();
    window->durationControlAction();
    EXPECT_FALSE(RecordTimerWindow::loadedWindow() && RecordTimerWindow::loadedWindow()->isVisible());
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
    platform::media::AudioTrackInfo info;
    const std::vector<float> samples = decode(completions.first().audio.toLocalFile(), &info);
    EXPECT_NEAR(double(samples.size()) / 2 / 44100, 3.0, 0.1);
    // The recorder cuts the file at the limit on its own, so the clock's
    // last tick may come before or after the third second is shown.
    quint64 longest = 0;
    for (const auto& [seconds, kind] : statusItem.times)
        longest = std::max(longest, seconds);
    EXPECT_GE(longest, 2u);
    EXPECT_LE(longest, 3u);
    EXPECT_EQ(window->recordDuration(), -1);
    EXPECT_EQ(window->timeSettingBtn()->text(), "");
    EXPECT_EQ(window->audioRecordTimeLbl()->text(), "00:00:00");
    EXPECT_EQ(window->timeLbl()->text(), "00:00:00");
}

// Closing the window while it records stops the recording and keeps the
// window until the file is handed over; the status item's stop while idle
// ends the capture and hands over nothing.
TEST_F(AudioRecordingEndToEndTest, ClosingWhileRecordingAndTheStatusStopWhileIdle)
{
    ASSERT_TRUE(openOnMicrophone());
    ASSERT_TRUE(vdtest::showPassive(window));
    window->audioRecord();
    ASSERT_TRUE(waitForRecorded(1.5));
    bool blockCalled = false;
    window->close();
    EXPECT_TRUE(window->isVisible()) << "the window stays while the file is finished";
    window->finishWithComplention(
        [&](const QUrl&, const QUrl&, const std::optional<platform::Error>&) { blockCalled = true; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));
    EXPECT_TRUE(window);
    EXPECT_TRUE(QFileInfo::exists(completions.first().audio.toLocalFile()));
    EXPECT_FALSE(blockCalled) << "a stop while recording reports through the completion only";

    QList<AudioCompletion> blocks;
    window->finishWithComplention(
        [&](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
            blocks.append({video, audio, error});
        });
    ASSERT_EQ(completions.size(), 2);
    ASSERT_EQ(blocks.size(), 1);
    for (const AudioCompletion& idle : {completions.last(), blocks.first()}) {
        EXPECT_TRUE(idle.video.isEmpty());
        EXPECT_TRUE(idle.audio.isEmpty());
        EXPECT_FALSE(idle.error.has_value());
    }
    EXPECT_FALSE(window->audioRecorder()->isRunning());
}

// Pictures of the window idle, recording, paused and with a length, of the
// menu in each source, and of the offer of the virtual device. Set
// VD_AUDIO_WINDOW_PICTURES to a folder to keep them.
TEST_F(AudioRecordingEndToEndTest, PicturesOfEachState)
{
    const QString keep = qEnvironmentVariable("VD_AUDIO_WINDOW_PICTURES");
    QList<std::pair<QString, QImage>> pictures;
    const auto take = [&](const QString& name, QWidget* widget) {
        pictures.append({name, widget->grab().toImage()});
    };
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(vdtest::showPassive(window));
    settle();
    QPointer<SystemAlertWindow> alert = vdtest::shownTopLevel<SystemAlertWindow>();
    ASSERT_TRUE(alert);
    take("driver-alert", alert);
    closeDriverAlert();
    take("idle", window);
    window->setRecordDuration(3725);
    take("with-a-length", window);
    window->setRecordDuration(-1);
    window->audioRecord();
    ASSERT_TRUE(waitForRecorded(1.5));
    vdtest::spin(300);
    take("recording", window);
    window->pauseAction();
    take("paused", window);
    window->audioRecord();
    ASSERT_TRUE(vdtest::waitUntil([&] { return completions.size() == 1; }, 15000));

    restoreServer();
    ASSERT_NO_FATAL_FAILURE(installVirtualDevice());
    for (const QString& entry :
         {QStringLiteral("Microphone"), QStringLiteral("System Sound"),
          QStringLiteral("System Sound & Microphone"), QStringLiteral("vd_test_microphone")}) {
        const QString title = entry == QLatin1String("vd_test_microphone")
                                  ? AudioCaptureDevice::defaultMicDevice()->localizedName
                                  : entry;
        ASSERT_TRUE(
            vdtest::waitUntil([&] { return menuTitles(kAutoGroup).value(1) == "System Sound"; }, 10000));
        ASSERT_NO_FATAL_FAILURE(chooseEntry(title));
        window->settingAction();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->settingMenu()));
        take("menu-" + entry, window->settingMenu());
        window->settingAction();
    }

    // Each state looks unlike the idle window.
    const QImage idle = pictures[1].second;
    for (const auto& [name, picture] : pictures) {
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        if (name == "with-a-length" || name == "recording" || name == "paused") {
            EXPECT_NE(picture, idle) << name.toStdString();
        }
        if (!keep.isEmpty())
            picture.save(keep + "/" + name + ".png");
    }
}

} // namespace app
