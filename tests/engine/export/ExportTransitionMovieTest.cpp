// Whole exports of projects with a fading blend between two clips and with a
// particle-effect clip, read back from the written movie.

#include "ProjectExportFixture.h"

#include <gtest/gtest.h>

namespace export_transition_movie_tests {

using exporttest::ClipSpec;
using exporttest::ExportPath;
using exporttest::ExportProject;
using exporttest::ExportRun;
using exporttest::ExportSettings;

constexpr double kClipSeconds = 2;
constexpr float kFadeSeconds = 0.8f;
constexpr std::int32_t kFade = 3;

class ExportTransitionMovieTest : public exporttest::ProjectExportFixture
{
protected:
    QString plainClip(const QColor& colour)
    {
        ClipSpec spec;
        spec.seconds = kClipSeconds;
        spec.left = colour;
        spec.right = colour;
        return exporttest::clipFile(spec);
    }

    // Exports the project to an MP4 of 320 x 180 without sound; the file's
    // path, or empty after a failure (reported).
    QString exported(ExportProject& project, const QString& name)
    {
        ExportRun run(project.project);
        const QString output = QDir(outputFolder()).filePath(name);
        ExportSettings settings;
        settings.audioCodec.clear();
        run.start(output, settings);
        if (!run.waitForCompletion()) {
            ADD_FAILURE() << "no completion";
            return {};
        }
        run.settle();
        if (!run.succeeded()) {
            ADD_FAILURE() << qPrintable(run.errorText());
            return {};
        }
        return output;
    }
};

TEST_P(ExportTransitionMovieTest, FadeBetweenTwoClipsRunsAcrossTheBoundary)
{
    ExportProject project(projectFolder(), QSize(320, 180));
    project.addClip(plainClip(Qt::red), 0, kClipSeconds);
    const auto second = project.addClip(plainClip(Qt::blue), kClipSeconds, kClipSeconds);
    project.project->addTransitionWithType(kFade, kFadeSeconds, {.isHead = true, .isBetweenTwoSources = true},
                                           second);
    const QString output = exported(project, "fade.mp4");
    ASSERT_FALSE(output.isEmpty());

    // The fade's progress at project times around the boundary at 2 s:
    // 0 where the window opens 0.8 s before it, one half at it, all of it
    // 0.8 s after it.
    struct Probe
    {
        double time;
        double progress;
    };
    const Probe probes[] = {{0.5, 0}, {1.6, 0.25}, {2.0, 0.5}, {2.4, 0.75}, {3.5, 1}};
    const QRect middle(120, 60, 80, 60);
    QColor previous;
    for (const Probe& probe : probes) {
        SCOPED_TRACE(QStringLiteral("at %1 s").arg(probe.time).toStdString());
        const QImage picture = exporttest::decodedPicture(output, probe.time);
        ASSERT_FALSE(picture.isNull());
        const QColor mean = exporttest::meanColour(picture, middle);
        EXPECT_LT(mean.green(), 20);
        if (probe.progress == 0 || probe.progress == 1) {
            EXPECT_NEAR(mean.red(), 255 * (1 - probe.progress), 20);
            EXPECT_NEAR(mean.blue(), 255 * probe.progress, 20);
        } else {
            // Both clips show, the outgoing one less and less.
            EXPECT_GT(mean.red(), 8);
            EXPECT_GT(mean.blue(), 8);
            EXPECT_LT(mean.red(), previous.red() - 20);
            EXPECT_GT(mean.blue(), previous.blue() + 20);
        }
        // The OpenGL path lays the outgoing picture, faded, over the
        // incoming one; the compute path's crossing fades both.
        if (isOpenGLPath()) {
            EXPECT_NEAR(mean.red(), 255 * (1 - probe.progress), 20);
            EXPECT_NEAR(mean.blue(), 255 * probe.progress, 20);
        }
        previous = mean;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ExportTransitionMovieTest, ::testing::Values(ExportPath::Compute, ExportPath::OpenGL),
                         exporttest::exportPathParamName);

class ExportParticleMovieExportTest : public ExportTransitionMovieTest
{
};

TEST_P(ExportParticleMovieExportTest, ParticleClipShowsItsParticlesOverTheClip)
{
    ExportProject project(projectFolder(), QSize(320, 180));
    const auto plain = project.addClip(plainClip(Qt::black), 0, kClipSeconds);
    const auto sparkling = project.addClip(plainClip(Qt::black), kClipSeconds, kClipSeconds);
    sparkling->parameter()->renderParameter()->setSpecialEffectType(1);
    const QString output = exported(project, "particles.mp4");
    ASSERT_FALSE(output.isEmpty());

    const QImage before = exporttest::decodedPicture(output, 1.0);
    const QImage during = exporttest::decodedPicture(output, 3.0);
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(during.isNull());
    const auto litPixels = [](const QImage& picture) {
        return picture.width() * picture.height() -
               exporttest::pixelsNear(picture, picture.rect(), Qt::black, 40);
    };
    EXPECT_EQ(litPixels(before), 0);
    EXPECT_GT(litPixels(during), 50);
    // The movie of the effect went with the export.
    EXPECT_TRUE(exporttest::leftoverFiles(outputFolder(), "particles.mp4").isEmpty());
}

// The particles are laid over the clip by the compute path's clip chain.
INSTANTIATE_TEST_SUITE_P(Paths, ExportParticleMovieExportTest, ::testing::Values(ExportPath::Compute),
                         exporttest::exportPathParamName);

} // namespace export_transition_movie_tests
