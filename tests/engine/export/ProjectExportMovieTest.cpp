// Whole exports of small projects to movie and sound files on each render
// path, checked with ffprobe: streams, picture count and times, sound length.

#include "ProjectExportFixture.h"

#include <gtest/gtest.h>

namespace project_export_movie_tests {

using exporttest::ClipSpec;
using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

// A picture of 30 steps per second written by an export of d seconds holds
// this many pictures.
constexpr double kClipSeconds = 2;
constexpr int kStepsOfTwoSeconds = 61; // t = 0, 1/30, ... 60/30 = 2.0

class ProjectExportMovieTest : public exporttest::ProjectExportFixture
{
protected:
    // A one-track project: a red/blue clip with a 440 Hz tone at
    // `sampleRate`.
    ExportProject oneClipProject(int sampleRate = 44100)
    {
        ExportProject project(projectFolder(), QSize(320, 180));
        ClipSpec spec;
        spec.seconds = kClipSeconds;
        spec.toneHz = 440;
        spec.sampleRate = sampleRate;
        project.addClip(exporttest::clipFile(spec), 0, kClipSeconds);
        return project;
    }
};

TEST_P(ProjectExportMovieTest, Mp4HoldsOnePicturePerStepFromZeroAndSoundAsLongAsThePicture)
{
    ExportProject project = oneClipProject();
    ExportRun run(project.project);
    const QString output = QDir(outputFolder()).filePath("movie.mp4");
    run.start(output, ExportSettings{});
    ASSERT_TRUE(run.waitForCompletion()) << "no completion";
    run.settle();
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());
    EXPECT_EQ(run.record->completionCount(), 1);
    EXPECT_TRUE(run.record->completedOnMainThread);

    const exporttest::ProbedFile probed = exporttest::probeFile(output);
    ASSERT_TRUE(probed.ok);
    const exporttest::ProbedStream* video = probed.first("video");
    const exporttest::ProbedStream* audio = probed.first("audio");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 180);
    EXPECT_EQ(video->frames, kStepsOfTwoSeconds);
    EXPECT_EQ(audio->codec, "aac");
    EXPECT_EQ(audio->sampleRate, 44100);

    const QList<exporttest::ProbedPacket> pictures = exporttest::probePackets(output, "v");
    ASSERT_FALSE(pictures.isEmpty());
    EXPECT_NEAR(pictures.first().pts, 0.0, 1e-6);
    for (qsizetype step = 0; step < pictures.size(); ++step)
        EXPECT_NEAR(pictures[step].pts, step / 30.0, 0.002) << "picture " << step;

    const double pictureEnd = exporttest::streamEnd(output, "v");
    const double soundEnd = exporttest::streamEnd(output, "a");
    EXPECT_NEAR(soundEnd, pictureEnd, 1024.0 / 44100 + 1e-3);
    EXPECT_TRUE(exporttest::leftoverFiles(outputFolder(), "movie.mp4").isEmpty())
        << qPrintable(exporttest::leftoverFiles(outputFolder(), "movie.mp4").join(", "));
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectExportMovieTest, ::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                         exporttest::exportPathParamName);

} // namespace project_export_movie_tests
