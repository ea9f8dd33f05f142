#pragma once

// Projects of generated clips for single composition steps of an export.

#include "engine/decode/AudioMerge.h"
#include "engine/export/ExportComposition.h"
#include "engine/export/ExportComputeComposer.h"
#include "engine/export/ExportOpenGLComposer.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSoundMix.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportSubtitles.h"
#include "engine/export/ExportTrackOutputs.h"
#include "engine/metal/QVCanvas.h"
#include "engine/model/QVVideoGeneral.h"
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

// The parts of an export that single composition steps need, without a
// writer: the path in use (the compute path unless the OpenGL path is
// forced) with its contexts prepared, the sound mix and the track pass.
class CompositionRig
{
public:
    struct Setup
    {
        QSizeF size{160, 90};
        float fps = 10;
        bool onlyAudio = false;
        bool gif = false;
        int sampleRate = 44100;
        double rangeStart = 0;
        // Negative: to the end of the project.
        double rangeDuration = -1;
    };

    CompositionRig(const engine::QVProjectPtr& project, const Setup& setup)
        : settings(std::make_shared<engine::ExportSettings>())
    {
        settings->project = project;
        settings->exportSize = setup.size;
        settings->fps = setup.fps;
        settings->onlyAudio = setup.onlyAudio;
        settings->gif = setup.gif;
        settings->sampleRate = setup.sampleRate;
        settings->audioFrameLength = 1024;
        settings->rangeStart = setup.rangeStart;
        settings->rangeDuration = setup.rangeDuration >= 0 ? setup.rangeDuration : project->duration();
        soundMix = std::make_unique<engine::ExportSoundMix>(settings, *states);
        subtitles = std::make_shared<engine::ExportSubtitles>(settings);
        if (!setup.onlyAudio) {
            if (engine::QVVideoGeneral::isSupportMetal()) {
                compute = std::make_shared<engine::ExportComputeComposer>(settings, states, nullptr, nullptr);
                composer = compute;
            } else {
                openGL = std::make_shared<engine::ExportOpenGLComposer>(settings, *states, nullptr);
                composer = openGL;
            }
            const std::atomic<bool> running{false};
            composer->prepare(running);
        }
        composition = std::make_unique<engine::ExportComposition>(settings, *states, *soundMix, composer.get(),
                                                                  subtitles.get());
    }

    // One step's composition as the loop runs it.
    void step(float time) { composition->composeStep(time, settings->baseScale()); }

    engine::ExportTrackOutputs::Nodes trackOutputs() const
    {
        return composer ? composer->trackOutputs().nodes() : engine::ExportTrackOutputs::Nodes();
    }
    engine::ExportTrackOutputs::Records trackRecords() const
    {
        return composer ? composer->trackOutputs().records() : engine::ExportTrackOutputs::Records();
    }
    bool isNoneTracks() const { return composition->isNoneTracks(); }
    const QList<engine::QVSourcePtr>& mergeSources() const { return soundMix->mergeSources(); }
    engine::ExportSourceState& stateOf(const engine::QVSource* source) { return states->stateOf(source); }
    engine::AudioMerge& merge() { return soundMix->merge(); }
    std::shared_ptr<engine::QVCanvas> canvas() const { return compute ? compute->canvas() : nullptr; }
    QImage annotationContext() const { return openGL ? openGL->annotationContext() : QImage(); }
    QImage mixContext() const { return openGL ? openGL->mixContext() : QImage(); }

    std::shared_ptr<engine::ExportSettings> settings;
    std::shared_ptr<engine::ExportSourceStates> states = std::make_shared<engine::ExportSourceStates>();
    std::unique_ptr<engine::ExportSoundMix> soundMix;
    std::shared_ptr<engine::ExportSubtitles> subtitles;
    std::shared_ptr<engine::ExportComputeComposer> compute;
    std::shared_ptr<engine::ExportOpenGLComposer> openGL;
    std::shared_ptr<engine::ExportFrameComposer> composer;
    std::unique_ptr<engine::ExportComposition> composition;
};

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
