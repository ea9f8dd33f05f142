// Whole exports of small projects, listened to: the level and pitch of the
// written sound follow the clips' volume, their tracks and the mix.

#include "ProjectExportFixture.h"

#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTrackItem.h"
#include "support/MovieChecks.h"
#include "support/ToneAnalysis.h"

#include <gtest/gtest.h>

namespace export_audio_end_to_end {

using exporttest::ClipSpec;
using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

constexpr double kToneClipSeconds = 2;
constexpr int kListenRate = 44100;

// The loudness of 0.2 s of sound around `time`.
double levelAround(const std::vector<float>& sound, double time)
{
    const auto centre = size_t(time * kListenRate);
    const size_t half = size_t(0.1 * kListenRate);
    if (centre < half || centre + half > sound.size())
        return -1;
    return vdtest::ToneAnalysis::rms(std::vector<float>(sound.begin() + long(centre - half),
                                                        sound.begin() + long(centre + half)),
                                     1);
}

class ExportAudioEndToEnd : public exporttest::ProjectExportFixture
{
protected:
    QString tone(int hz) const
    {
        ClipSpec spec;
        spec.seconds = kToneClipSeconds;
        spec.toneHz = hz;
        return exporttest::clipFile(spec);
    }

    // Exports the project with AAC sound (to MP4 unless the name says
    // otherwise) and answers that sound.
    std::vector<float> exportedSound(ExportProject& project, const QString& name,
                                     const ExportSettings& settings = {})
    {
        ExportRun run(project.project);
        const QString output = QDir(outputFolder()).filePath(name);
        run.start(output, settings);
        EXPECT_TRUE(run.waitForCompletion()) << "no completion";
        run.settle();
        EXPECT_TRUE(run.succeeded()) << qPrintable(run.errorText());
        return vdtest::monoSound(output, kListenRate);
    }
};

// Against one clip's sound alone: volume key frames apply to a clip without
// speed segments, as the preview plays them, so the level falls with the
// keys; two tracks of the same tone mix to their plain average, the same
// level; a muted track adds nothing, so the other track's tone comes through
// alone at its own level.
TEST_P(ExportAudioEndToEnd, SoundFollowsVolumeKeysTracksAndMutes)
{
    ExportProject single(projectFolder() + "-single", QSize(320, 180));
    single.addClip(tone(440), 0, kToneClipSeconds);
    const std::vector<float> reference = exportedSound(single, QStringLiteral("single.mp4"));
    const double oneLevel = levelAround(reference, 1.0);
    ASSERT_GT(oneLevel, 0.01);

    ExportProject fading(projectFolder() + "-fading", QSize(320, 180));
    const engine::QVSourcePtr clip = fading.addClip(tone(440), 0, kToneClipSeconds);
    auto key = [](double time, double value) {
        auto point = std::make_shared<engine::QVKeyFramesPoint>();
        point->setTime(time);
        point->setValue(value);
        return point;
    };
    clip->parameter()->keyFramesParameter()->setAudioLevelArray({key(0, 1), key(2, 0)});
    const std::vector<float> faded = exportedSound(fading, QStringLiteral("fading.mp4"));
    for (double time : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "volume key frames at " << time << " s");
        EXPECT_NEAR(levelAround(faded, time) / levelAround(reference, time), 1 - time / 2, 0.06);
    }

    ExportProject same(projectFolder() + "-same", QSize(320, 180));
    same.addClip(tone(440), 0, kToneClipSeconds, 0);
    same.addClip(tone(440), 0, kToneClipSeconds, 1);
    EXPECT_NEAR(levelAround(exportedSound(same, QStringLiteral("same.mp4")), 1.0) / oneLevel, 1.0, 0.06);

    ExportProject muted(projectFolder() + "-muted", QSize(320, 180));
    muted.addClip(tone(440), 0, kToneClipSeconds, 0);
    muted.addClip(tone(1000), 0, kToneClipSeconds, 1);
    muted.project->trackAtIndex(1)->setIsMute(true);
    const std::vector<float> sound = exportedSound(muted, QStringLiteral("muted.mp4"));
    ASSERT_GT(sound.size(), size_t(3 * kListenRate / 2));
    EXPECT_NEAR(levelAround(sound, 1.0) / oneLevel, 1.0, 0.06);
    const auto middle = std::vector<float>(sound.begin() + kListenRate / 2, sound.begin() + 3 * kListenRate / 2);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(middle, 1, kListenRate), 440, 5);
}

// A clip exported alone sounds as loud as its own file, whichever writer
// takes the sound: the mixed sound is one channel, and going into the
// file's two it keeps its level in each.
TEST_P(ExportAudioEndToEnd, OneClipIsWrittenAtItsSourcesLevelByEveryWriter)
{
    const QString source = tone(440);
    const std::vector<float> original = vdtest::monoSound(source, kListenRate);
    const double sourceLevel = levelAround(original, 1.0);
    ASSERT_GT(sourceLevel, 0.01);
    const struct
    {
        const char* name;
        int sampleRate;
        const char* channel;
    } writers[] = {
        // The movie writer with the sound in the movie.
        {"direct.mp4", 44100, "Stereo"},
        // The movie writer with the sound written apart and joined after.
        {"joined.mp4", 48000, "Stereo"},
        // The transcoder.
        {"transcoded.mkv", 44100, "Stereo"},
        {"mono.mkv", 44100, "Mono"},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        ExportProject single(projectFolder() + "-" + writer.name, QSize(320, 180));
        single.addClip(source, 0, kToneClipSeconds);
        ExportSettings settings;
        settings.sampleRate = writer.sampleRate;
        settings.channel = QString::fromLatin1(writer.channel);
        const std::vector<float> sound = exportedSound(single, QString::fromLatin1(writer.name), settings);
        for (double time : {0.5, 1.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << "at " << time << " s");
            const double level = levelAround(sound, time);
            ASSERT_GT(level, 0);
            EXPECT_NEAR(20 * std::log10(level / sourceLevel), 0, 0.5) << "dB against the source";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ExportAudioEndToEnd, ::testing::Values(ExportPath::Compute),
                         exporttest::exportPathParamName);

} // namespace export_audio_end_to_end
