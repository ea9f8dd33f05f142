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

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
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

    // The movie's length is checked against the wall clock's recording
    // spans: the window's clock counts what the encoder has written, which
    // trails the camera by as much as the machine is busy.
    QElapsedTimer span;
    span.start();
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 5.0f; }, 20000));
    window->pauseAction();
    const double beforePause = double(span.restart()) / 1000;
    // Once what the camera delivered before the pause is written, the clock
    // stands still.
    float atPause = window->recorder()->duration();
    bool still = false;
    for (int check = 0; check < 40 && !still; ++check) {
        vdtest::spin(500);
        const float now = window->recorder()->duration();
        still = now == atPause;
        atPause = now;
    }
    EXPECT_TRUE(still) << "the pause stops the clock";
    vdtest::spin(std::max<qint64>(0, 2000 - span.elapsed()));
    window->pauseAction();
    span.restart();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= atPause + 3.0f; }, 20000));
    window->recordAction();
    const double afterPause = double(span.elapsed()) / 1000;
    ASSERT_TRUE(vdtest::waitUntil([&] { return !completions.isEmpty(); }, 30000));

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
    // What was recorded, less the pause, and the second the engine keeps
    // writing after the stop; the first span also holds the wait for the
    // first picture.
    EXPECT_NEAR(asset->duration(), beforePause + afterPause + 1.0, 0.4);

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
