// The program itself receiving a phone: the stand-in sender mirrors a
// 1170 x 2532 screen at 60 pictures a second that flashes once a second,
// with a 440 Hz tone that clicks at each flash. The user chooses the phone
// in the iOS submenu, sees and hears it, records 5 s, pauses 2 s, records
// 3 s more and stops; the recording reaches the library with picture and
// sound in step. A second, short recording is stopped from the status
// item's menu.

#include "LiveFlash.h"
#include "ProgramInNamespaceFixture.h"
#include "ReceiverFixture.h"

#include "platform/display/WindowImage.h"
#include "platform/media/MediaAsset.h"

#include "support/AirPlayProgramDriver.h"
#include "support/PrivateAvahiDaemon.h"
#include "support/Screenshots.h"
#include "support/SoundServerFixture.h"
#include "support/SyntheticInput.h"
#include "support/ToneAnalysis.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace airplayendtoend {

namespace {

using airplaytest::SenderRun;
using platform::media::MediaAsset;
using platform::media::MediaType;
using platform::media::PixelBufferPtr;
using vdtest::AirPlayProgramDriver;
using Button = vdtest::AirPlayProgramDriver::RecorderButton;

const QString kSenderName = QStringLiteral("Test Phone");
const QString kSpeakers = QStringLiteral("vd_test_speakers");
// Longer than the whole test: the phone must not leave while it runs.
constexpr int kMirrorSeconds = 240;
// The tone plays at 12000 of 32767, a click at 30000.
constexpr float kClickLevel = 0.7f;

// The movie times at which a flash begins.
std::vector<double> flashTimes(const QString& path)
{
    std::vector<double> times;
    bool inFlash = false;
    MediaAsset::readVideoFrames(path, [&](const PixelBufferPtr& frame, double seconds) {
        const bool white = airplaytest::isFlashPicture(frame, 220);
        if (white && !inFlash)
            times.push_back(seconds);
        inFlash = white;
        return true;
    });
    return times;
}

// The times at which a click begins in mono or interleaved sound: the first
// loud sample after half a second without one.
std::vector<double> clickTimes(const std::vector<float>& samples, int channels, int sampleRate)
{
    std::vector<double> times;
    qint64 lastLoud = -sampleRate;
    for (size_t i = 0; i < samples.size(); i += size_t(channels)) {
        if (std::fabs(samples[i]) < kClickLevel)
            continue;
        const auto frame = qint64(i / size_t(channels));
        if (frame - lastLoud > sampleRate / 2)
            times.push_back(double(frame) / sampleRate);
        lastLoud = frame;
    }
    return times;
}

// The share of the picture's pixels that are light in every channel: the
// processing overlay lays seven tenths of white over the frozen picture.
double lightShare(const QImage& image)
{
    qint64 light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            light += colour.red() >= 170 && colour.green() >= 170 && colour.blue() >= 170;
        }
    }
    return image.isNull() ? 0 : double(light) / double(image.width() * image.height());
}

class AirPlayRecordingEndToEndTest : public airplaytest::PhoneRecordingProgramTest
{
protected:
    // Waits until the program has listed the recording after `count`
    // others, and answers its path.
    QString waitForRegistration(qsizetype count)
    {
        vdtest::waitUntil([&] { return AirPlayProgramDriver::registeredRecordings().size() > count; }, 90000);
        const QStringList listed = AirPlayProgramDriver::registeredRecordings();
        return listed.size() == count + 1 ? listed.first() : QString();
    }

    // Polls the centre of the recorder window until the processing overlay
    // shows there.
    bool processingOverlayShows(const platform::WindowInfo& window)
    {
        const QRect centre(window.contentBounds.center() - QPoint(60, 20), QSize(120, 40));
        QImage shot;
        const bool shown = vdtest::waitUntil(
            [&] {
                shot = platform::WindowImage::capture(window.number, centre);
                return lightShare(shot) >= 0.8;
            },
            10000);
        vdtest::keepScreenshot(platform::WindowImage::capture(window.number), QStringLiteral("airplay-e2e-processing"));
        return shown;
    }

    // Opens the phone's window from the iOS submenu; it fits the picture's
    // shape and shows the live pattern.
    std::optional<platform::WindowInfo> openPhoneWindow()
    {
        return program->openSenderWindow(kSenderName, QSize(1170, 2532));
    }
};

} // namespace

TEST_F(AirPlayRecordingEndToEndTest, ShowsPlaysAndRecordsAMirroredPhoneIntoTheLibrary)
{
    ASSERT_TRUE(program->start()) << program->output().toStdString();
    vdtest::OutputRecording heard(kSpeakers);
    ASSERT_TRUE(heard.start());
    SenderRun sender(app::OMAirplayManager::kFirstPort,
                     {"--test-key", kTestKey, "pair-setup", "pair-verify", "setup-session:" + kSenderName,
                      "setup-mirror", "setup-audio:262144:own", "mirror-live:" + QString::number(kMirrorSeconds)});
    // Once its sound is set up the phone is listed and mirrors.
    ASSERT_TRUE(vdtest::waitUntil([&] { return !sender.line("setup-audio").isEmpty(); }, 60000)) << sender.output();
    ASSERT_EQ(sender.line("setup-audio").value("status"), "200") << sender.output();

    // The iOS submenu lists the phone; its entry opens the window, which
    // fits the picture's shape into the visible area and shows the live
    // pattern: many colours, changing from one look to the next.
    std::optional<platform::WindowInfo> window = openPhoneWindow();
    ASSERT_TRUE(window) << program->output().toStdString();
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window->contentBounds.height(), visible.height());
    EXPECT_TRUE(visible.contains(window->contentBounds)) << window->contentBounds.x() << "," << window->contentBounds.y();
    vdtest::keepScreenshot(platform::WindowImage::capture(window->number), QStringLiteral("airplay-e2e-live"));

    // The tone reaches the speakers, clicks and all. On a busy machine the
    // player's catching up joins the sound, which can move the spectrum's
    // peak by a hertz; a wrong rate would move it by tens.
    const size_t heardBefore = heard.frames();
    ASSERT_TRUE(vdtest::waitUntil([&] { return heard.frames() >= heardBefore + 2 * 44100; }, 20000));
    {
        const std::vector<float> all = heard.samples();
        const std::vector<float> lately(all.begin() + long(heardBefore * 2), all.end());
        EXPECT_NEAR(vdtest::ToneAnalysis::strongestFrequency(lately, 2, 44100, 400, 480), 440, 2);
        EXPECT_GE(clickTimes(lately, 2, 44100).size(), 1u);
    }
    heard.stop();

    // Record 5 s, pause 2 s, record 3 s, stop. The spans are the wall
    // clock's: the window's own clock follows what was encoded, which may
    // trail on a busy machine. The first starts when the recording is marked,
    // as its encoder opens and its clock starts: opening the encoder may take
    // a busy machine a few tenths of a second after the click.
    QElapsedTimer clock;
    ASSERT_TRUE(program->clickRecorderButton(*window, Button::Record)) << program->output().toStdString();
    ASSERT_TRUE(vdtest::waitUntil([] { return AirPlayProgramDriver::recordingMarked(); }, 10000))
        << "the recording started";
    clock.start();
    vdtest::waitUntil([&] { return clock.elapsed() >= 4900; }, 10000);
    ASSERT_TRUE(program->clickRecorderButton(*window, Button::Pause)) << program->output().toStdString();
    const double beforePause = double(clock.restart()) / 1000;
    vdtest::keepScreenshot(platform::WindowImage::capture(window->number), QStringLiteral("airplay-e2e-paused"));
    vdtest::waitUntil([&] { return clock.elapsed() >= 1900; }, 10000);
    ASSERT_TRUE(program->clickRecorderButton(*window, Button::Pause)) << program->output().toStdString();
    clock.restart();
    vdtest::waitUntil([&] { return clock.elapsed() >= 2900; }, 10000);
    ASSERT_TRUE(program->clickRecorderButton(*window, Button::Stop)) << program->output().toStdString();
    const double afterPause = double(clock.elapsed()) / 1000;
    EXPECT_TRUE(processingOverlayShows(*window));

    const QString movie = waitForRegistration(0);
    ASSERT_FALSE(movie.isEmpty()) << program->output().toStdString();
    EXPECT_FALSE(AirPlayProgramDriver::recordingMarked()) << "delivered";
    const std::optional<MediaAsset> asset = MediaAsset::open(movie);
    ASSERT_TRUE(asset) << movie.toStdString();
    const QList<platform::media::MediaTrackInfo> pictures = asset->tracksWithMediaType(MediaType::Video);
    const QList<platform::media::MediaTrackInfo> sound = asset->tracksWithMediaType(MediaType::Audio);
    ASSERT_EQ(pictures.size(), 1);
    ASSERT_EQ(sound.size(), 1);
    EXPECT_EQ(pictures[0].codecName, "h264");
    // 1080 x 2337, made even by the movie writer.
    EXPECT_EQ(pictures[0].size, QSize(1080, 2336));
    EXPECT_LE(pictures[0].frameRate, 20.5);
    EXPECT_EQ(sound[0].codecName, "aac");
    // As long as the spans recorded, however late a busy machine took the clicks.
    EXPECT_NEAR(asset->duration(), beforePause + afterPause, 0.3);

    std::vector<float> recordedSound;
    int sampleRate = 0;
    ASSERT_TRUE(MediaAsset::readAudioMono(movie, &recordedSound, &sampleRate));
    EXPECT_NEAR(vdtest::ToneAnalysis::strongestFrequency(recordedSound, 1, sampleRate, 400, 480), 440, 2);
    const std::vector<double> flashes = flashTimes(movie);
    const std::vector<double> clicks = clickTimes(recordedSound, 1, sampleRate);
    // A flash or click at the pause's edges may be cut; the rest pair up.
    EXPECT_GE(flashes.size(), 6u) << testing::PrintToString(flashes);
    EXPECT_GE(clicks.size(), 6u) << testing::PrintToString(clicks);
    int paired = 0;
    for (const double flash : flashes) {
        const auto nearest = std::min_element(clicks.begin(), clicks.end(), [&](double a, double b) {
            return std::fabs(a - flash) < std::fabs(b - flash);
        });
        if (nearest == clicks.end() || std::fabs(*nearest - flash) > 0.5)
            continue;
        ++paired;
        EXPECT_LE(std::fabs(*nearest - flash), 0.1) << "flash at " << flash << " s, click at " << *nearest << " s; flashes " << testing::PrintToString(flashes) << ", clicks " << testing::PrintToString(clicks);
    }
    EXPECT_GE(paired, 6) << testing::PrintToString(flashes) << " / " << testing::PrintToString(clicks);

    // A second recording, stopped from the status item's menu, is delivered
    // too.
    window = openPhoneWindow();
    ASSERT_TRUE(window) << program->output().toStdString();
    ASSERT_TRUE(program->clickRecorderButton(*window, Button::Record)) << program->output().toStdString();
    ASSERT_TRUE(vdtest::waitUntil([] { return AirPlayProgramDriver::recordingMarked(); }, 10000));
    clock.restart();
    vdtest::waitUntil([&] { return clock.elapsed() >= 2000; }, 10000);
    ASSERT_TRUE(program->chooseFirstStatusEntry()) << program->output().toStdString();
    const double secondSpan = double(clock.elapsed()) / 1000;
    const QString second = waitForRegistration(1);
    ASSERT_FALSE(second.isEmpty()) << program->output().toStdString();
    const std::optional<MediaAsset> secondAsset = MediaAsset::open(second);
    ASSERT_TRUE(secondAsset);
    EXPECT_NEAR(secondAsset->duration(), secondSpan, 0.3);
    EXPECT_EQ(secondAsset->tracksWithMediaType(MediaType::Audio).size(), 1);
}

} // namespace airplayendtoend
