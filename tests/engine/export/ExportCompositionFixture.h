#pragma once

// Projects of generated clips for single composition steps of an exporter.

#include "ExportCompositionTestAccess.h"

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/render/RenderPipelineInstallation.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace exportcomposition {

// Clips decode through the engine's player items, as at the program's start.
struct EngineSetUp
{
    EngineSetUp()
    {
        engine::SourcePlayerItem::setFactory(
            [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
        engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
        engine::installRenderPipeline();
    }
    ~EngineSetUp()
    {
        engine::SourcePlayerItem::setFactory({});
        engine::SourcePlayerItem::setBaseInfoProvider({});
    }
    EngineSetUp(const EngineSetUp&) = delete;
    EngineSetUp& operator=(const EngineSetUp&) = delete;
};

// One 2 s pattern movie with a tone and one sound file, made once per suite.
class CompositionMediaTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        vdtest::MediaSpec media;
        media.seconds = 2;
        media.width = 160;
        media.height = 90;
        media.frameRate = 10;
        media.audioFrequency = 440;
        QString log;
        s_madeMedia = vdtest::makeMedia(moviePath(), media, &log);
        media.video = false;
        s_madeMedia = s_madeMedia && vdtest::makeMedia(soundPath(), media, &log);
        if (!s_madeMedia)
            qWarning("%s", qPrintable(log));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(s_madeMedia); }

    static QString moviePath() { return s_folder->filePath(QStringLiteral("pattern.mp4")); }
    static QString soundPath() { return s_folder->filePath(QStringLiteral("tone.m4a")); }
    static QString folder() { return s_folder->path(); }

    // A project of 160 x 90 at 10 fps with (at least) `tracks` tracks.
    static engine::QVProjectPtr makeProject(int tracks)
    {
        auto project = engine::QVProject::create();
        project->setProjectPath(QDir(folder()).filePath(QStringLiteral("project")));
        QDir().mkpath(project->projectPath());
        project->setFps(10);
        project->setVideoSize(160, 90);
        while (project->tracks().size() < tracks)
            project->addTrack();
        return project;
    }

    static std::shared_ptr<engine::QVVideoSource> addClip(const engine::QVProjectPtr& project, int track,
                                                          double start, double duration,
                                                          const QString& path = moviePath())
    {
        auto clip = engine::QVVideoSource::sourceWithFilePath(path, true);
        clip->setDuration(duration);
        project->addSource(clip, start, track, engine::QVProject::QVSourceHandleTypeNone);
        return clip;
    }

    static std::shared_ptr<engine::QVAudioSource> addSound(const engine::QVProjectPtr& project, double start,
                                                           double duration)
    {
        auto sound = engine::QVAudioSource::sourceWithFilePath(soundPath(), true);
        sound->setSubType(engine::QVSource::MusicSubType);
        sound->setDuration(duration);
        project->addSource(sound, start, 0, engine::QVProject::QVSourceHandleTypeNone);
        return sound;
    }

    EngineSetUp m_engine;

private:
    static inline QTemporaryDir* s_folder = nullptr;
    static inline bool s_madeMedia = false;
};

} // namespace exportcomposition
