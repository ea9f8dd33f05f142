// Whole GIF exports on each render path: frame count, frame delays and loop
// count, the time limit, and what the picture shows.

#include "ProjectExportFixture.h"

#include <gtest/gtest.h>

namespace project_export_gif_tests {

using exporttest::ClipSpec;
using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;

class ProjectExportGifTest : public exporttest::ProjectExportFixture
{
protected:
    // A red/blue clip of `seconds`.
    ExportProject clipProject(double seconds)
    {
        ExportProject project(projectFolder(), QSize(320, 180));
        ClipSpec spec;
        spec.seconds = seconds;
        project.addClip(exporttest::clipFile(spec), 0, seconds);
        return project;
    }
};

TEST_P(ProjectExportGifTest, HoldsWholeDurationTimesRateFramesOfOneStepEachAndLoopsForever)
{
    struct Case
    {
        const char* name;
        double seconds;
        float fps;
        float maxTime; // 0: none
        int frames;
    };
    const Case cases[] = {
        {"1.5 s at 10 per second", 1.5, 10, 0, 15},
        {"1.55 s at 10 per second drops the part frame", 1.55, 10, 0, 15},
        {"limited to 1 s", 1.5, 10, 1.0f, 10},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ExportProject project = clipProject(test.seconds);
        ExportRun run(project.project);
        if (test.maxTime > 0)
            run.exporter->setExportMaxTime(test.maxTime);
        const QString output = outputPath(QStringLiteral("animated%1.gif").arg(index++));
        run.startGif(output, QSizeF(160, 90), test.fps);
        ASSERT_TRUE(run.waitForCompletion()) << "no completion";
        run.settle();
        ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());
        EXPECT_EQ(run.record->completionCount(), 1);
        EXPECT_TRUE(run.record->completedOnMainThread);

        const exporttest::ProbedFile probed = exporttest::probeFile(output);
        const exporttest::ProbedStream* video = probed.first("video");
        ASSERT_NE(video, nullptr) << probed.describe();
        EXPECT_EQ(video->codec, "gif");
        EXPECT_EQ(QSize(video->width, video->height), QSize(160, 90));
        EXPECT_EQ(video->frames, test.frames);
        const QList<exporttest::ProbedPacket> frames = exporttest::probePackets(output, "v");
        ASSERT_EQ(frames.size(), test.frames);
        for (qsizetype frame = 0; frame < frames.size(); ++frame) {
            EXPECT_NEAR(frames[frame].pts, frame / double(test.fps), 0.011) << "frame " << frame;
            EXPECT_NEAR(frames[frame].duration, 1 / double(test.fps), 0.011) << "frame " << frame;
        }
        EXPECT_EQ(exporttest::gifLoopCount(output), 0);
    }
}

TEST_P(ProjectExportGifTest, ShowsTheClipAndReportsProgressUpToItsShare)
{
    ExportProject project = clipProject(1);
    ExportRun run(project.project);
    const QString output = outputPath("picture.gif");
    run.startGif(output, QSizeF(320, 180), 10);
    ASSERT_TRUE(run.waitForCompletion());
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());

    const QImage picture = exporttest::decodedPicture(output, 0.5);
    ASSERT_EQ(picture.size(), QSize(320, 180));
    EXPECT_TRUE(vdtest::closeColour(exporttest::meanColour(picture, QRect(20, 20, 100, 140)), Qt::red, 40));
    EXPECT_TRUE(vdtest::closeColour(exporttest::meanColour(picture, QRect(200, 20, 100, 140)), Qt::blue, 40));

    const std::vector<exporttest::ProgressReport> reports = run.record->progressCopy();
    ASSERT_FALSE(reports.empty());
    EXPECT_FLOAT_EQ(reports.front().remaining, 0);
    for (std::size_t index = 1; index < reports.size(); ++index)
        EXPECT_GE(reports[index].progress, reports[index - 1].progress);
    EXPECT_NEAR(reports.back().progress, 0.85, 0.01);
    for (const exporttest::ProgressReport& report : reports)
        EXPECT_FALSE(report.onMainThread);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectExportGifTest, ::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                         exporttest::exportPathParamName);

} // namespace project_export_gif_tests
