// Whole camera recordings through the camera recorder window: 5 s, a 2 s
// pause, 3 s more, stop; the movie read back by FFmpeg has the quality's
// size, the frame rate, the length (with the engine's 1 s tail), the test
// microphone's 440 Hz tone, the mirroring asked for and the container the
// preferences chose before the start.

#include "CameraRecorderFixture.h"
#include "app/settings/GeneralSettings.h"
#include "platform/media/MediaAsset.h"

#include "support/Images.h"
#include "support/ToneAnalysis.h"

#include <QFileInfo>

#include <cmath>

namespace app {

namespace {

using platform::media::MediaAsset;
using platform::media::MediaType;

// The strongest frequency between 200 and 800 Hz of half a second of mono
// sound from `start`, by the spectrum at each whole frequency: the pause's
// join and the encoder's noise at the zero crossings do not move it.
double strongestFrequency(const std::vector<float>& sound, int sampleRate, double start)
{
    const size_t first = size_t(start * sampleRate);
    const size_t count = size_t(sampleRate / 2);
    if (first + count > sound.size())
        return 0;
    double best = 0;
    double bestPower = -1;
    for (int frequency = 200; frequency <= 800; ++frequency) {
        double re = 0;
        double im = 0;
        const double step = 2 * M_PI * frequency / sampleRate;
        for (size_t i = 0; i < count; ++i) {
            re += sound[first + i] * std::cos(step * double(i));
            im += sound[first + i] * std::sin(step * double(i));
        }
        const double power = re * re + im * im;
        if (power > bestPower) {
            bestPower = power;
            best = frequency;
        }
    }
    return best;
}

struct RecordingCase
{
    const char* name;
    const char* quality; // menu title
    bool mirrored;
    int fileType; // the preferences' recordFileType
    QSize size;
    const char* extension;
};

class CameraRecordingEndToEndTest : public CameraRecorderFixture,
                                    public testing::WithParamInterface<RecordingCase>
{
};

} // namespace

TEST_P(CameraRecordingEndToEndTest, RecordPauseRecordStop)
{
    const RecordingCase& c = GetParam();
    GeneralSettings::defaults().setRecordFileType(0);
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(waitForPicture());
    window->setExportQuality(QString::fromLatin1(c.quality) == QLatin1String("720P") ? 2 : 1);
    if (c.mirrored)
        window->transformBtnClick();
    // Read at the start of each recording, not when the window opened.
    GeneralSettings::defaults().setRecordFileType(c.fileType);

    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 5.0f; }, 20000));
    window->pauseAction();
    // What the camera delivered before the pause may still be on its way.
    vdtest::spin(1000);
    const float atPause = window->recorder()->duration();
    vdtest::spin(1000);
    EXPECT_NEAR(window->recorder()->duration(), atPause, 0.1) << "the pause stops the clock";
    window->pauseAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 8.0f; }, 20000));
    const float atStop = window->recorder()->duration();
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !completions.isEmpty(); }, 20000));
    // How far past 8 s the stop lands depends on how busy the machine is;
    // the movie's length below is checked against the stop's own time.
    EXPECT_GE(atStop, 8.0f);

    const CameraCompletion done = completions.first();
    EXPECT_FALSE(done.error.has_value()) << done.error->message().toStdString();
    EXPECT_TRUE(done.audio.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(done.video));
    EXPECT_EQ(QFileInfo(done.video).suffix(), QString::fromLatin1(c.extension));

    const std::optional<MediaAsset> asset = MediaAsset::open(done.video);
    ASSERT_TRUE(asset);
    const QList<platform::media::MediaTrackInfo> pictures = asset->tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].size, c.size);
    EXPECT_NEAR(pictures[0].frameRate, 30.0, 1.5);
    // What was recorded, and the second the engine keeps writing after the stop.
    EXPECT_NEAR(asset->duration(), atStop + 1.0, 0.3);

    std::vector<float> sound;
    int sampleRate = 0;
    ASSERT_TRUE(MediaAsset::readAudioMono(done.video, &sound, &sampleRate));
    EXPECT_GT(vdtest::ToneAnalysis::rms(sound, 1), 0.01);
    for (const double at : {1.0, 7.0})
        EXPECT_NEAR(strongestFrequency(sound, sampleRate, at), 440.0, 3.0) << "at " << at << " s";

    const QImage frame = MediaAsset::imageAt(done.video, 1.0);
    ASSERT_FALSE(frame.isNull());
    const QColor left = frame.pixelColor(frame.width() / 8, frame.height() / 2);
    const QColor right = frame.pixelColor(frame.width() * 7 / 8, frame.height() / 2);
    EXPECT_TRUE(vdtest::closeColour(left, c.mirrored ? kRight : kLeft, 40)) << left.name().toStdString();
    EXPECT_TRUE(vdtest::closeColour(right, c.mirrored ? kLeft : kRight, 40)) << right.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRecordingEndToEndTest,
    testing::Values(RecordingCase{"FullSizeMp4", "1080P", false, 0, {1920, 1080}, "mp4"},
                    RecordingCase{"Quality720MirroredMov", "720P", true, 1, {1280, 720}, "mov"}),
    [](const testing::TestParamInfo<RecordingCase>& info) { return std::string(info.param.name); });

} // namespace app
