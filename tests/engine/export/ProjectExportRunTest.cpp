// The course of whole exports on each render path: progress, cancel in the
// picture loop and at its end, one OpenGL export at a time, bad input, and a
// ten-minute export whose sound keeps up with its picture.

#include "ProjectExportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace project_export_run_tests {

using exporttest::ClipSpec;
using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

class ProjectExportRunTest : public exporttest::ProjectExportFixture
{
protected:
    // A red/blue clip with a tone, `seconds` long.
    ExportProject clipProject(double seconds, const QString& folderName = QStringLiteral("project"))
    {
        ExportProject project(filePath(folderName), QSize(320, 180));
        ClipSpec spec;
        spec.seconds = seconds;
        spec.toneHz = 440;
        project.addClip(exporttest::clipFile(spec), 0, seconds);
        return project;
    }

    bool anyNear(const std::vector<exporttest::ProgressReport>& reports, float value)
    {
        return std::any_of(reports.begin(), reports.end(), [value](const exporttest::ProgressReport& report) {
            return std::abs(report.progress - value) <= 0.015f;
        });
    }

    // After a failed or cancelled export: nothing at the output, nothing
    // partial beside it.
    void expectNoOutput(const QString& output)
    {
        EXPECT_FALSE(QFileInfo::exists(output)) << qPrintable(output);
        EXPECT_EQ(exporttest::leftoverFiles(QFileInfo(output).path()), QStringList());
    }
};

TEST_P(ProjectExportRunTest, ProgressRisesThroughTheLoopToItsShareOffTheMainThread)
{
    ExportProject project = clipProject(1);
    ExportRun run(project.project);
    run.start(outputPath("progress.mp4"), ExportSettings{});
    ASSERT_TRUE(run.waitForCompletion());
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());

    const std::vector<exporttest::ProgressReport> reports = run.record->progressCopy();
    ASSERT_GE(reports.size(), 30u); // one per step
    EXPECT_FLOAT_EQ(reports.front().remaining, 0);
    for (std::size_t index = 1; index < reports.size(); ++index) {
        EXPECT_GE(reports[index].progress, reports[index - 1].progress) << "report " << index;
        EXPECT_GE(reports[index].remaining, 0) << "report " << index;
    }
    EXPECT_TRUE(anyNear(reports, 0.85f));
    EXPECT_LE(reports.back().progress, 1.0f);
    for (const exporttest::ProgressReport& report : reports)
        EXPECT_FALSE(report.onMainThread);
}

// A Matroska output with a subtitle track: the loop reports up to 0.65, the
// sound tail up to 0.80, and the mux adds the track.
TEST_P(ProjectExportRunTest, MatroskaWithSubtitlesSharesProgressWithTheMux)
{
    ExportProject project = clipProject(1);
    project.addSubtitle({{0.2, 0.8, QStringLiteral("A line")}});
    ExportRun run(project.project);
    const QString output = outputPath("subtitled.mkv");
    run.start(output, ExportSettings{});
    ASSERT_TRUE(run.waitForCompletion());
    run.settle();
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());
    EXPECT_EQ(run.record->completionCount(), 1);

    const std::vector<exporttest::ProgressReport> reports = run.record->progressCopy();
    EXPECT_TRUE(anyNear(reports, 0.65f));
    EXPECT_TRUE(anyNear(reports, 0.80f));
    const exporttest::ProbedFile probed = exporttest::probeFile(output, false);
    EXPECT_EQ(probed.count("subtitle"), 1) << probed.describe();
    EXPECT_NE(probed.first("video"), nullptr) << probed.describe();
    EXPECT_EQ(exporttest::leftoverFiles(outputFolder(), "subtitled.mkv"), QStringList());
}

TEST_P(ProjectExportRunTest, CancelInTheLoopEndsOnceWithStopExportAndLeavesNoFile)
{
    ExportProject project = clipProject(3);
    ExportRun run(project.project);
    const QString output = outputPath("cancelled.mp4");
    run.start(output, ExportSettings{});
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return run.record->lastProgress() > 0.2f || run.record->completionCount() > 0; }, 60000));
    ASSERT_EQ(run.record->completionCount(), 0) << qPrintable(run.errorText());
    run.exporter->cancel();
    // Delivered during the cancel.
    ASSERT_EQ(run.record->completionCount(), 1);
    EXPECT_FALSE(run.record->success);
    ASSERT_TRUE(run.record->error.has_value());
    EXPECT_EQ(run.record->error->domain, engine::QVExport::kStopErrorDomain);
    EXPECT_EQ(run.record->error->message(), "stop export");
    run.settle(1500);
    EXPECT_EQ(run.record->completionCount(), 1);
    expectNoOutput(output);
    EXPECT_FALSE(engine::QVVideoGeneral::defaultGeneral().isGPUProcessing());
}

// Cancelled from the progress report of the loop's last step, on the
// export's own queue: the sound tail that follows finishes nothing either.
TEST_P(ProjectExportRunTest, CancelAtTheEndOfTheLoopEndsOnceWithStopExport)
{
    ExportProject project = clipProject(1);
    ExportRun run(project.project);
    const QString output = outputPath("cancelled-late.mp4");
    std::weak_ptr<engine::QVExport> weak = run.exporter;
    run.record->onProgress = [weak](float progress) {
        if (progress >= 0.849f) {
            if (auto exporter = weak.lock(); exporter && !exporter->isCancel())
                exporter->cancel();
        }
    };
    run.start(output, ExportSettings{});
    ASSERT_TRUE(run.waitForCompletion());
    run.settle(1500);
    EXPECT_EQ(run.record->completionCount(), 1);
    EXPECT_FALSE(run.record->success);
    ASSERT_TRUE(run.record->error.has_value());
    EXPECT_EQ(run.record->error->message(), "stop export");
    expectNoOutput(output);
}

TEST_P(ProjectExportRunTest, MissingOutputFolderFailsWithoutAFile)
{
    ExportProject project = clipProject(1);
    ExportRun run(project.project);
    const QString output = filePath("no/such/folder/out.mp4");
    run.start(output, ExportSettings{});
    ASSERT_TRUE(run.waitForCompletion(60000)) << "no completion";
    run.settle();
    EXPECT_EQ(run.record->completionCount(), 1);
    EXPECT_FALSE(run.record->success);
    EXPECT_TRUE(run.record->error.has_value());
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_FALSE(QFileInfo::exists(filePath("no")));
}

// A clip that cannot be read, or whose file goes while the export runs:
// the export ends once, without hanging; it either writes every picture
// (the bad clip drawn as nothing) or fails and leaves no file.
TEST_P(ProjectExportRunTest, BadClipsEndTheExportOnceWithoutHangingOrPartialFiles)
{
    ClipSpec spec;
    spec.seconds = 1;
    spec.toneHz = 440;
    const QString goodClip = exporttest::clipFile(spec);
    ASSERT_FALSE(goodClip.isEmpty());

    // Bytes that are no movie at all, under a movie's name.
    const QString corrupt = filePath("corrupt.mp4");
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray noise(64 * 1024, '\0');
        for (qsizetype index = 0; index < noise.size(); ++index)
            noise[index] = char((index * 7919) % 251);
        file.write(noise);
    }
    // A good movie whose file is deleted during the first clip, before the
    // export reaches it.
    const QString doomed = filePath("doomed.mp4");
    ASSERT_TRUE(QFile::copy(goodClip, doomed));

    struct Case
    {
        const char* name;
        QString secondClip;
        bool deleteDuringExport;
    };
    const Case cases[] = {{"corrupt clip", corrupt, false}, {"clip deleted mid-export", doomed, true}};
    int index = 0;
    QStringList written;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ExportProject project(filePath(QStringLiteral("bad%1").arg(index)), QSize(320, 180));
        project.addClip(goodClip, 0, 1);
        project.addClip(test.secondClip, 1, 1);
        ExportRun run(project.project);
        if (test.deleteDuringExport) {
            const QString victim = test.secondClip;
            run.record->onProgress = [victim](float progress) {
                if (progress > 0.1f)
                    QFile::remove(victim);
            };
        }
        const QString name = QStringLiteral("bad%1.mp4").arg(index++);
        const QString output = outputPath(name);
        run.start(output, ExportSettings{});
        ASSERT_TRUE(run.waitForCompletion(90000)) << "the export hangs";
        run.settle();
        EXPECT_EQ(run.record->completionCount(), 1);
        if (run.succeeded()) {
            const exporttest::ProbedFile probed = exporttest::probeFile(output);
            ASSERT_NE(probed.first("video"), nullptr) << probed.describe();
            EXPECT_EQ(probed.first("video")->frames, 61);
        } else {
            EXPECT_FALSE(QFileInfo::exists(output));
        }
        if (QFileInfo::exists(output))
            written << name;
        EXPECT_EQ(exporttest::leftoverFiles(outputFolder()), written);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectExportRunTest, ::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                         exporttest::exportPathParamName);

// Only one export may draw on the OpenGL path at a time; a second one is
// refused at once and the first goes on undisturbed.
class ProjectExportOpenGLBusyTest : public ::testing::Test, protected exporttest::ProjectExportBase
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        choosePath(ExportPath::OpenGL);
    }
    void TearDown() override { finishExportTest(); }
};

TEST_F(ProjectExportOpenGLBusyTest, ASecondOpenGLExportFailsAtOnceWithCode1000)
{
    ExportProject project(projectFolder(), QSize(320, 180));
    ClipSpec spec;
    spec.seconds = 2;
    spec.toneHz = 440;
    project.addClip(exporttest::clipFile(spec), 0, 2);

    ExportRun first(project.project);
    const QString firstOutput = outputPath("first.mp4");
    first.start(firstOutput, ExportSettings{});
    ASSERT_EQ(first.record->completionCount(), 0) << qPrintable(first.errorText());

    ExportRun second(project.project);
    const QString secondOutput = outputPath("second.mp4");
    second.start(secondOutput, ExportSettings{});
    ASSERT_EQ(second.record->completionCount(), 1) << "not refused during the start";
    EXPECT_FALSE(second.record->success);
    ASSERT_TRUE(second.record->error.has_value());
    EXPECT_EQ(second.record->error->domain, engine::QVExport::kGPUBusyErrorDomain);
    EXPECT_EQ(second.record->error->code, engine::QVExport::kGPUBusyErrorCode);
    EXPECT_EQ(second.record->error->message(), "GPUImage Processing.");

    ASSERT_TRUE(first.waitForCompletion());
    first.settle();
    EXPECT_TRUE(first.succeeded()) << qPrintable(first.errorText());
    EXPECT_EQ(first.record->completionCount(), 1);
    EXPECT_EQ(second.record->completionCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(secondOutput));
    const exporttest::ProbedFile probed = exporttest::probeFile(firstOutput);
    ASSERT_NE(probed.first("video"), nullptr) << probed.describe();
    EXPECT_EQ(probed.first("video")->frames, 61);
    EXPECT_FALSE(engine::QVVideoGeneral::defaultGeneral().isGPUProcessing());
}

// Ten minutes at a small size and a low rate: every step written, and the
// sound neither drifts from the picture nor falls short at the end.
class ProjectExportLongTest : public ::testing::Test, protected exporttest::ProjectExportBase
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        choosePath(ExportPath::Compute);
    }
    void TearDown() override { finishExportTest(); }
};

TEST_F(ProjectExportLongTest, TenMinutesEndWithTheirSoundWithinOneAudioFrameOfThePicture)
{
    constexpr double kSeconds = 600;
    constexpr float kFps = 2;
    ExportProject project(projectFolder(), QSize(64, 36), kFps);
    ClipSpec spec;
    spec.size = QSize(64, 36);
    spec.seconds = kSeconds;
    spec.fps = kFps;
    spec.toneHz = 440;
    const QString clip = exporttest::clipFile(spec);
    ASSERT_FALSE(clip.isEmpty());
    project.addClip(clip, 0, kSeconds);

    ExportRun run(project.project);
    ExportSettings settings;
    settings.size = QSizeF(64, 36);
    settings.fps = kFps;
    settings.videoBitRate = 100;
    const QString output = outputPath("long.mp4");
    run.start(output, settings);
    ASSERT_TRUE(run.waitForCompletion(240000)) << "no completion";
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());

    const QList<exporttest::ProbedPacket> pictures = exporttest::probePackets(output, "v");
    ASSERT_EQ(pictures.size(), qsizetype(kSeconds * kFps) + 1);
    EXPECT_NEAR(pictures.first().pts, 0, 1e-6);
    EXPECT_NEAR(pictures.last().pts, kSeconds, 1e-3);
    EXPECT_TRUE(exporttest::soundEndsWithPicture(exporttest::decodedSoundSeconds(output, 44100), pictures.last().pts,
                                                 1024.0 / 44100));
}

} // namespace project_export_run_tests
