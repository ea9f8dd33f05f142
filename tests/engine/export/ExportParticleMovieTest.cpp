#include "engine/decode/QVAssetDecode.h"
#include "engine/export/ExportOpenGLComposer.h"
#include "engine/export/ExportParticleMovies.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/OpenGLTests.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using engine::QVProject;
using engine::QVSource;

namespace {

// A clip of `seconds` with the special effect `effect`, its pictures
// `size` large.
engine::QVSourcePtr exportParticleClip(double seconds, std::int32_t effect, QSizeF size)
{
    auto clip = QVSource::create();
    clip->setDuration(seconds);
    clip->setOriginalSize(size);
    clip->parameter()->renderParameter()->setSpecialEffectType(effect);
    return clip;
}

// What ffprobe reads as the file's duration; a negative number when it
// cannot read it.
double exportParticleProbedSeconds(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

// The particle movies of an export of `project` at 10 fps.
struct ParticleRig
{
    explicit ParticleRig(const std::shared_ptr<QVProject>& project)
        : settings(std::make_shared<engine::ExportSettings>())
    {
        settings->project = project;
        settings->exportSize = {64, 36};
        settings->fps = 10;
        settings->sampleRate = 44100;
        movies = std::make_unique<engine::ExportParticleMovies>(settings, states);
    }

    engine::ExportSourceState& stateOf(const QVSource* source) { return states->stateOf(source); }
    // Renders off the test's thread, as the export queue does.
    std::future<void> generate()
    {
        return std::async(std::launch::async, [this] { movies->generateParticleEffectVideo(cancelled); });
    }

    std::shared_ptr<engine::ExportSettings> settings;
    std::shared_ptr<engine::ExportSourceStates> states = std::make_shared<engine::ExportSourceStates>();
    std::unique_ptr<engine::ExportParticleMovies> movies;
    std::atomic<bool> cancelled{false};
};

// False when the movie step has not returned within the time.
bool exportParticleGenerate(ParticleRig& exporter, std::chrono::seconds limit)
{
    return exporter.generate().wait_for(limit) == std::future_status::ready;
}

} // namespace

TEST(ExportParticleMovie, EachEffectClipGetsAMovieReadFromItsTenthSecond)
{
    auto project = QVProject::create();
    const auto sparkles = exportParticleClip(5, 1, {64, 36});
    const auto plain = exportParticleClip(5, 0, {64, 36});
    const auto otherEffect = exportParticleClip(5, 9, {64, 36});
    // No picture size: the movie cannot be written.
    const auto broken = exportParticleClip(2, 2, {0, 0});
    for (const auto& clip : {sparkles, plain, otherEffect, broken})
        ASSERT_TRUE(project->appendSource(clip));
    const auto exporter = std::make_unique<ParticleRig>(project);

    ASSERT_TRUE(exportParticleGenerate(*exporter, std::chrono::seconds(120))) << "the wait did not end";

    const auto& movie = exporter->stateOf(sparkles.get());
    ASSERT_TRUE(movie.assetDecode);
    ASSERT_TRUE(QFileInfo::exists(movie.assetDecodePath));
    EXPECT_EQ(QFileInfo(movie.assetDecodePath).suffix(), "mp4");
    EXPECT_NEAR(exportParticleProbedSeconds(movie.assetDecodePath), 15.0, 0.05);
    // Clip time 0 is the movie's tenth second.
    EXPECT_FLOAT_EQ(movie.assetDecode->videoTimeForPlayTime(0), 10.0f);
    movie.assetDecode->setCurrentTime(0);
    bool finished = false;
    const auto first = movie.assetDecode->readNextVideoDataAndIsFinished(&finished);
    ASSERT_TRUE(first);
    EXPECT_GE(first->framePosition(), 10.0);
    EXPECT_LT(first->framePosition(), 10.1);

    for (const auto& clip : {plain, otherEffect, broken}) {
        SCOPED_TRACE(clip == broken ? "a movie that failed" : "a clip without particles");
        EXPECT_FALSE(exporter->stateOf(clip.get()).assetDecode);
        EXPECT_TRUE(exporter->stateOf(clip.get()).assetDecodePath.isEmpty());
    }
    // Only the one written movie is in the export's folder.
    const QStringList left = QFileInfo(movie.assetDecodePath).dir().entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QFileInfo(movie.assetDecodePath).fileName()});
}

TEST(ExportParticleMovie, ProjectsWithoutParticleClipsReturnAtOnce)
{
    auto project = QVProject::create();
    ParticleRig noClips(project);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(exportParticleGenerate(noClips, std::chrono::seconds(5)));

    const auto plain = exportParticleClip(3, 0, {64, 36});
    ASSERT_TRUE(project->appendSource(plain));
    ParticleRig noEffects(project);
    ASSERT_TRUE(exportParticleGenerate(noEffects, std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(noEffects.stateOf(plain.get()).assetDecode);
}

TEST(ExportParticleMovie, OpenGLPathExportsMakeNoMovie)
{
    auto project = QVProject::create();
    const auto clip = exportParticleClip(3, 1, {64, 36});
    ASSERT_TRUE(project->appendSource(clip));
    REQUIRE_OPENGL();
    ParticleRig exporter(project);
    // Only the compute path lays particle movies over its clips.
    engine::ExportOpenGLComposer openGLPath(exporter.settings, *exporter.states, nullptr);
    auto done = std::async(std::launch::async, [&] { openGLPath.prepare(exporter.cancelled); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(exporter.stateOf(clip.get()).assetDecode);
}

TEST(ExportParticleMovie, ACancelStopsTheRenderingAndLeavesNoMovieOnceTheWaitEnds)
{
    // The export's folder is made under the temporary folder, here one of
    // the test's own, to watch the movie come and go.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    const auto movies = [&] {
        QStringList found;
        QDirIterator it(temporary.path(), {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };

    auto project = QVProject::create();
    // Long enough that the rendering is still running when the cancel comes,
    // even on a busy machine; stopped, it ends at once.
    const auto clip = exportParticleClip(120, 3, {64, 36});
    ASSERT_TRUE(project->appendSource(clip));
    const auto exporter = std::make_unique<ParticleRig>(project);
    auto done = exporter->generate();
    const bool started = vdtest::waitUntil([&] { return !movies().isEmpty(); }, 10000);
    exporter->cancelled = true;
    const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Looked at the moment the wait has ended: nothing is left to delete
    // the movie later.
    const QStringList left = movies();
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);

    EXPECT_TRUE(started);
    ASSERT_TRUE(returned);
    EXPECT_EQ(left, QStringList());
    EXPECT_FALSE(exporter->stateOf(clip.get()).assetDecode);
}
