#include "EditorSoundFixture.h"

#include "app/editor/EditorVoiceOver.h"

using namespace vdtest;
using app::EditorVoiceOver;
using app::RecordEditView;

namespace {

// The voice-over tool over the 10 s clip, with the canvas at 8.0 s and the
// play tool bar's play state driving the editor's, as the window wires it.
class EditorVoiceOverTest : public EditorSoundTest
{
protected:
    EditorVoiceOverTest()
    {
        delete views.recordEditView.data();
        canvas.time = 8.0;
        views.operatePlayToolView->setPlayStatusUpdateHander(
            [this](app::PlayToolView*, bool playing, bool, float) { modes.setIsPlaying(playing); });
        voiceOver.showRecordEditView();
        panel = views.recordEditView;
    }

    // What the panel reports as a recording runs.
    void create() { panel->createHandle()(); }
    void start(const RecordEditView::Error& error = std::nullopt)
    {
        panel->recordStartBlock()(QUrl(), QUrl::fromLocalFile(recordingFile), error, 0);
    }
    void grow(double length) { panel->updatDurationBlock()(length, model.stampAudioSource()); }
    void stop(quint64 seconds, const RecordEditView::Error& error = std::nullopt)
    {
        panel->recordStopBlock()(QUrl(), QUrl::fromLocalFile(recordingFile), model.stampAudioSource(), error,
                                 seconds);
    }
    engine::QVSourcePtr voiceOnTimeline() const
    {
        for (const engine::QVSourcePtr& source : project->annotations()) {
            if (source->subType() == engine::QVSource::VoiceSubType)
                return source;
        }
        return nullptr;
    }

    app::SourceView* clipView(const engine::QVSourcePtr& source) const
    {
        for (app::SourceView* view : views.trackView->findChildren<app::SourceView*>()) {
            if (view->source() == source)
                return view;
        }
        ADD_FAILURE() << "no clip view";
        return nullptr;
    }

    app::EditorModes modes{views, canvas, editor};
    EditorVoiceOver voiceOver{&window, views, canvas, modes, sources, panelArea, model};
    QPointer<RecordEditView> panel;
    QString recordingFile = sound(QStringLiteral("voice.m4a"), 4.2);
};

TEST_F(EditorVoiceOverTest, ThePanelIsUpInTheToolAreaWithTheProjectsLengthAndTheCanvasTime)
{
    ASSERT_TRUE(panel);
    EXPECT_EQ(toolArea->widget(), panel.data());
    EXPECT_TRUE(panel->isVisibleTo(&window));
    EXPECT_EQ(panel->width(), views.editToolView->width());
    EXPECT_DOUBLE_EQ(panel->projectTime(), 10.0);
    EXPECT_DOUBLE_EQ(panel->startTime(), 8.0);
    for (const bool installed : {bool(panel->createHandle()), bool(panel->recordStartBlock()),
                                 bool(panel->updatDurationBlock()), bool(panel->recordStopBlock()),
                                 bool(panel->recordBlock()), bool(panel->timeHandle())})
        EXPECT_TRUE(installed);
}

TEST_F(EditorVoiceOverTest, ARecordingGrowsOnTheTimelineAndEndsAsOneUndoStepWithThePlayHeadAtItsEnd)
{
    create();
    EXPECT_TRUE(modes.isPlaying()) << "the project plays under the recording";
    EXPECT_DOUBLE_EQ(panel->startTime(), 8.0);

    start();
    const engine::QVSourcePtr voice = voiceOnTimeline();
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice, model.stampAudioSource());
    EXPECT_EQ(voice->sourceType(), engine::QVSource::AudioSource);
    EXPECT_DOUBLE_EQ(voice->startTime(), 8.0);
    EXPECT_EQ(views.trackView->selectedSourceView()->source(), voice);
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 8.0);
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo()) << "nothing to undo while it records";

    canvas.time = 10.5;
    views.trackView->updateOriginTime(0, 50);
    grow(2.5);
    EXPECT_DOUBLE_EQ(voice->duration(), 2.5);
    ASSERT_TRUE(clipView(voice));
    const int shorter = clipView(voice)->width();
    grow(3.5);
    EXPECT_GT(clipView(voice)->width(), shorter) << "the clip grows on the timeline";
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());

    canvas.log.clear();
    stop(4);
    EXPECT_FALSE(modes.isPlaying());
    EXPECT_EQ(voice->filePath(), recordingFile);
    EXPECT_DOUBLE_EQ(voice->duration(), 4.0);
    EXPECT_DOUBLE_EQ(voice->endTime(), 12.0);
    EXPECT_TRUE(canvas.log.contains("seek 12.000 accurate")) << canvas.log.join(", ").toStdString();
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 12.0);
    EXPECT_FALSE(model.stampAudioSource()) << "the next recording starts afresh";
    EXPECT_TRUE(alerts->shown.isEmpty());
    EXPECT_TRUE(oneUndoStep());
}

TEST_F(EditorVoiceOverTest, ARecordingThatStopsWithAnErrorLeavesNoSourceAndSaysWhy)
{
    create();
    start();
    grow(1.5);
    const engine::QVSourcePtr voice = model.stampAudioSource();
    ASSERT_TRUE(voice);

    stop(1, platform::Error::make(QStringLiteral("Recorder"), 5, QStringLiteral("The microphone went away.")));
    EXPECT_FALSE(modes.isPlaying());
    EXPECT_FALSE(voiceOnTimeline()) << "the growing source goes";
    EXPECT_EQ(views.trackView->rowOfSource(voice), -1);
    EXPECT_FALSE(model.stampAudioSource());
    EXPECT_DOUBLE_EQ(project->duration(), 10.0);
    EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 10.0);
    EXPECT_EQ(alertSubtitles(), QStringList{"The microphone went away."});
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());
}

TEST_F(EditorVoiceOverTest, ARecorderThatFailsToStartAddsNothingAndLaterReportsTouchNoEarlierVoiceOver)
{
    create();
    start();
    stop(4);
    const engine::QVSourcePtr earlier = voiceOnTimeline();
    app::QVUndoManager::defaultManager().clearActions();

    create();
    start(platform::Error::make(QStringLiteral("Recorder"), 2, QStringLiteral("No input device.")));
    EXPECT_FALSE(modes.isPlaying());
    EXPECT_EQ(project->annotations(), engine::QVProject::SourceList{earlier});
    EXPECT_EQ(alertSubtitles(), QStringList{"No input device."});
    grow(3);
    stop(3, platform::Error::make(QStringLiteral("Recorder"), 2, QStringLiteral("No input device.")));
    EXPECT_DOUBLE_EQ(earlier->duration(), 4.0);
    EXPECT_EQ(project->annotations(), engine::QVProject::SourceList{earlier});
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());
}

TEST_F(EditorVoiceOverTest, AFinishAddsAFileItIsGivenAsOneStepAndNothingWithoutOne)
{
    panel->stopRecord();
    EXPECT_TRUE(project->annotations().isEmpty()) << "no phantom voice-over without a file";
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());

    panel->recordBlock()(QUrl(), QUrl::fromLocalFile(recordingFile), std::nullopt, 4);
    const engine::QVSourcePtr voice = voiceOnTimeline();
    ASSERT_TRUE(voice);
    EXPECT_DOUBLE_EQ(voice->startTime(), 8.0);
    EXPECT_DOUBLE_EQ(voice->duration(), 4.0);
    EXPECT_TRUE(oneUndoStep());
}

TEST_F(EditorVoiceOverTest, AnotherToolTakesThePanelOutAndTheNextShowReusesItAtTheNewTime)
{
    auto* other = new QWidget;
    panelArea.show(other);
    ASSERT_TRUE(panel) << "the panel outlives a change of tool";
    EXPECT_FALSE(panel->isVisible());

    canvas.time = 3.0;
    voiceOver.showRecordEditView();
    EXPECT_EQ(views.recordEditView, panel);
    EXPECT_EQ(toolArea->widget(), panel.data());
    EXPECT_DOUBLE_EQ(panel->startTime(), 3.0);
    delete other;

    voiceOver.removeRecordEditView();
    EXPECT_FALSE(views.recordEditView);
    EXPECT_FALSE(toolArea->widget());
    EXPECT_TRUE(waitDeleted(panel));
}

TEST_F(EditorVoiceOverTest, ThePanelsBlocksDoNothingOnceTheEditorIsGone)
{
    auto* editorWindow = new QWidget;
    EditorVoiceOver gone(editorWindow, views, canvas, modes, sources, panelArea, model);
    gone.showRecordEditView();
    delete editorWindow;
    create();
    start();
    EXPECT_FALSE(modes.isPlaying());
    EXPECT_TRUE(project->annotations().isEmpty());
}

} // namespace
