// Whole exports of small projects to movie and sound files on each render
// path, checked with ffprobe: streams, picture count and times, sound length,
// output sizes and refused sizes.

#include "ProjectExportFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace project_export_movie_tests {

using exporttest::ClipSpec;
using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

constexpr double kProjectSeconds = 1;
// t = 0, 1/30, ... 30/30: the step at the project's end is written too.
constexpr int kStepsOfOneSecond = 31;

// One output format: what is asked and what ffprobe must find.
struct FormatCase
{
    const char* name;
    const char* extension;
    const char* videoCodec; // "" for a sound file
    const char* audioCodec;
    int sampleRate;
    const char* probedVideo; // "" when no picture may be written
    const char* probedAudio;
    // Samples per frame of the sound codec: how far the sound's length may
    // stray from the picture's.
    int audioFrameSamples;
    // The encoder's lead-in that the container keeps in the decoded sound
    // and, as FFmpeg's own program writes such files, as a later start of
    // the picture (Matroska and FLV with AAC); 0 where the file trims it.
    int keptPrimingSamples;
};

void PrintTo(const FormatCase& format, std::ostream* out)
{
    *out << format.name;
}

const FormatCase kFormats[] = {
    {"Mp4At44100", "mp4", "H264", "AAC", 44100, "h264", "aac", 1024, 0},
    {"Mp4At48000", "mp4", "H264", "AAC", 48000, "h264", "aac", 1024, 0},
    {"Mkv", "mkv", "H264", "AAC", 44100, "h264", "aac", 1024, 1024},
    {"Flv", "flv", "H264", "AAC", 44100, "h264", "aac", 1024, 1024},
    {"Mp3", "mp3", "", "MP3", 44100, "", "mp3", 1152, 0},
    {"M4a", "m4a", "", "AAC", 44100, "", "aac", 1024, 0},
};

class ProjectExportFormatsTest : public ::testing::TestWithParam<std::tuple<ExportPath, FormatCase>>,
                                 protected exporttest::ProjectExportBase
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        choosePath(std::get<0>(GetParam()));
    }
    void TearDown() override { finishExportTest(); }
};

TEST_P(ProjectExportFormatsTest, WritesOnePicturePerStepFromZeroWithSoundAsLongAsThePicture)
{
    const FormatCase& format = std::get<1>(GetParam());
    ExportProject project(projectFolder(), QSize(320, 180));
    ClipSpec spec;
    spec.seconds = kProjectSeconds;
    spec.toneHz = 440;
    spec.sampleRate = format.sampleRate;
    const QString clip = exporttest::clipFile(spec);
    ASSERT_FALSE(clip.isEmpty());
    project.addClip(clip, 0, kProjectSeconds);

    ExportRun run(project.project);
    ExportSettings settings;
    settings.videoCodec = QString::fromLatin1(format.videoCodec);
    settings.audioCodec = QString::fromLatin1(format.audioCodec);
    settings.sampleRate = format.sampleRate;
    const QString name = QStringLiteral("export.") + format.extension;
    const QString output = outputPath(name);
    run.start(output, settings);
    ASSERT_TRUE(run.waitForCompletion()) << "no completion";
    run.settle();
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());
    EXPECT_EQ(run.record->completionCount(), 1);
    EXPECT_TRUE(run.record->completedOnMainThread);
    EXPECT_EQ(exporttest::leftoverFiles(outputFolder(), name), QStringList());

    const exporttest::ProbedFile probed = exporttest::probeFile(output);
    ASSERT_TRUE(probed.ok) << "ffprobe cannot read " << qPrintable(output);
    const exporttest::ProbedStream* audio = probed.first("audio");
    ASSERT_NE(audio, nullptr) << probed.describe();
    EXPECT_EQ(audio->codec, format.probedAudio);
    EXPECT_EQ(audio->sampleRate, format.sampleRate);
    EXPECT_EQ(audio->channels, 2);

    // The sound runs to the time of the last picture, the project's end.
    const bool hasPicture = *format.probedVideo != '\0';
    const double audioFrame = double(format.audioFrameSamples) / format.sampleRate;
    const double priming = double(format.keptPrimingSamples) / format.sampleRate;
    const double soundSeconds = exporttest::decodedSoundSeconds(output, format.sampleRate) - priming;
    EXPECT_TRUE(exporttest::soundEndsWithPicture(soundSeconds, kProjectSeconds, audioFrame));

    if (!hasPicture) {
        EXPECT_EQ(probed.first("video"), nullptr) << probed.describe();
        return;
    }
    const exporttest::ProbedStream* video = probed.first("video");
    ASSERT_NE(video, nullptr) << probed.describe();
    EXPECT_EQ(video->codec, format.probedVideo);
    EXPECT_EQ(video->frames, kStepsOfOneSecond);
    const QList<exporttest::ProbedPacket> pictures = exporttest::probePackets(output, "v");
    ASSERT_EQ(pictures.size(), kStepsOfOneSecond);
    const double start = pictures.first().pts;
    EXPECT_NEAR(start, priming, 0.002);
    for (qsizetype step = 0; step < pictures.size(); ++step)
        EXPECT_NEAR(pictures[step].pts - start, step / 30.0, 0.002) << "picture " << step;
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectExportFormatsTest,
                         ::testing::Combine(::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                                            ::testing::ValuesIn(kFormats)),
                         [](const auto& info) {
                             return std::string(exporttest::exportPathName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

// --- Output sizes ---

struct SizeCase
{
    const char* name;
    const char* extension;
    const char* videoCodec;
    QSize requested;
    QSize written;
};

void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << size.name;
}

// A 1920 x 1080 project: the movie writer takes the fitted size, the
// transcoder pads the width to 32 and keeps the aspect, H.263 takes what is
// asked.
const SizeCase kSizes[] = {
    {"MovieWriterFits", "mp4", "H264", QSize(854, 480), QSize(854, 480)},
    {"TranscoderPads", "mkv", "H264", QSize(854, 480), QSize(864, 484)},
    {"H263TakesTheRequest", "3gp", "H263", QSize(352, 288), QSize(352, 288)},
};

class ProjectExportSizesTest : public ::testing::TestWithParam<std::tuple<ExportPath, SizeCase>>,
                               protected exporttest::ProjectExportBase
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        choosePath(std::get<0>(GetParam()));
    }
    void TearDown() override { finishExportTest(); }
};

TEST_P(ProjectExportSizesTest, WritesTheDerivedSize)
{
    const SizeCase& size = std::get<1>(GetParam());
    ExportProject project(projectFolder(), QSize(1920, 1080));
    ClipSpec spec;
    spec.seconds = 0.5;
    spec.toneHz = 440;
    const QString clip = exporttest::clipFile(spec);
    ASSERT_FALSE(clip.isEmpty());
    project.addClip(clip, 0, 0.5);

    ExportRun run(project.project);
    ExportSettings settings;
    settings.size = size.requested;
    settings.videoCodec = QString::fromLatin1(size.videoCodec);
    const QString output = outputPath(QStringLiteral("sized.") + size.extension);
    run.start(output, settings);
    ASSERT_TRUE(run.waitForCompletion()) << "no completion";
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.errorText());
    EXPECT_EQ(run.exporter->exportSize(), QSizeF(size.written));
    const exporttest::ProbedFile probed = exporttest::probeFile(output, false);
    const exporttest::ProbedStream* video = probed.first("video");
    ASSERT_NE(video, nullptr) << probed.describe();
    EXPECT_EQ(QSize(video->width, video->height), size.written);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectExportSizesTest,
                         ::testing::Combine(::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                                            ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                             return std::string(exporttest::exportPathName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

// An unusable project or output size is refused before anything is touched:
// the completion arrives during the start, and the file that stood at the
// output path is still there.
class ProjectExportSizeErrorTest : public exporttest::ProjectExportFixture
{
};

TEST_P(ProjectExportSizeErrorTest, UnusableSizesFailAtOnceAndKeepTheOldFile)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        QSize project;
        QSizeF requested;
        bool gif;
    };
    const Case cases[] = {
        {"one pixel wide output", QSize(320, 180), QSizeF(1, 180), false},
        {"not-a-number output", QSize(320, 180), QSizeF(nan, 180), false},
        {"one pixel high project", QSize(320, 1), QSizeF(320, 180), false},
        {"one pixel GIF", QSize(320, 180), QSizeF(320, 1), true},
    };
    ClipSpec spec;
    spec.seconds = 0.5;
    const QString clip = exporttest::clipFile(spec);
    ASSERT_FALSE(clip.isEmpty());
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ExportProject project(projectFolder() + QString::number(index), test.project);
        project.addClip(clip, 0, 0.5);
        const QString output = outputPath(QStringLiteral("old%1.%2").arg(index++).arg(test.gif ? "gif" : "mp4"));
        {
            QFile old(output);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old output");
        }
        ExportRun run(project.project);
        if (test.gif) {
            run.startGif(output, test.requested, 10);
        } else {
            ExportSettings settings;
            settings.size = test.requested;
            run.start(output, settings);
        }
        ASSERT_EQ(run.record->completionCount(), 1) << "no synchronous completion";
        EXPECT_FALSE(run.record->success);
        ASSERT_TRUE(run.record->error.has_value());
        EXPECT_EQ(run.record->error->domain, engine::QVExport::kSizeErrorDomain);
        EXPECT_EQ(run.record->error->message(), "Export size error");
        run.settle(100);
        EXPECT_EQ(run.record->completionCount(), 1);
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the old output"));
    }
    QStringList expected;
    for (int made = 0; made < index; ++made)
        expected << QStringLiteral("old%1.%2").arg(made).arg(cases[made].gif ? "gif" : "mp4");
    EXPECT_EQ(exporttest::leftoverFiles(outputFolder()), expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectExportSizeErrorTest,
                         ::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                         exporttest::exportPathParamName);

} // namespace project_export_movie_tests
