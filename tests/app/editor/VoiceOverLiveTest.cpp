#include "EditorFixture.h"
#include "VoiceOverInput.h"

#include "app/base/SnapwellModel.h"
#include "app/capture/QVAudioRecorder.h"
#include "app/editor/EditorClosing.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/TopToolBarView.h"
#include "app/editor/panels/RecordEditView.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TracksView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/RollingLevelPlot.h"
#include "platform/media/MediaAsset.h"

#include "support/PointerClicks.h"
#include "support/Screenshots.h"
#include "support/SyntheticInput.h"
#include "support/ToneAnalysis.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QPushButton>

#include <cmath>

using namespace vdtest;
using app::EditWindow;
using app::RecordEditView;

namespace {

// The voice-over tool in the running editor on a 5 s recording, recording
// the test desktop's microphone (a 440 Hz sine source), chosen in the
// panel's input menu, through clicks the X server delivers. That source
// hands its sound over in blocks of two seconds: the panel's session runs
// until the first has come before a case records.
class VoiceOverLiveTest : public EditorTest
{
protected:
    static constexpr double kProjectSeconds = 5;

    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        if (!SyntheticInput::available())
            GTEST_SKIP() << "needs an X display with XTEST";
        app::QVUndoManager::defaultManager().clearActions();
        model().setStampAudioSource(nullptr);
        editor = openEditor(media(QStringLiteral("talk.mp4"), {.seconds = kProjectSeconds, .width = 1920, .height = 1080}));
        ASSERT_TRUE(editor);
        editor->move(0, 0);
        waitForMainQueueDelay(EditWindow::kTextToolDelay);
        auto* tool = editor->topToolsView()->findChild<QPushButton*>(QStringLiteral("recordBtn"));
        ASSERT_TRUE(tool);
        ASSERT_TRUE(clickOnce(tool));
        ASSERT_TRUE(waitUntil([this] { return editor->operateType() == EditWindow::VoiceOverTool; }));
        panel = editor->recordEditView();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(waitUntil([this] { return panel->recordBtn()->isEnabled(); }));
        ASSERT_TRUE(chooseTestMicrophone(*panel)) << "the panel records the test microphone";
        ASSERT_TRUE(waitUntil([this] { return panel->audioRecorder()->averagePowerForChannel(0) > -100; }, 5000));
    }
    void TearDown() override
    {
        model().setStampAudioSource(nullptr);
        EditorTest::TearDown();
    }

    static app::SnapwellModel& model() { return app::SnapwellModel::shareModel(); }
    // Starts a voice-over with the panel's button; the source growing on the
    // timeline.
    engine::QVAudioSourcePtr startVoiceOver()
    {
        EXPECT_TRUE(clickOnce(panel->recordBtn()));
        EXPECT_TRUE(waitUntil([this] { return panel->isRecording(); }));
        return std::dynamic_pointer_cast<engine::QVAudioSource>(model().stampAudioSource());
    }
    int clipWidth(const engine::QVSourcePtr& source) const
    {
        for (app::SourceView* view : editor->trackView()->findChildren<app::SourceView*>()) {
            if (view->source() == source)
                return view->width();
        }
        return -1;
    }
    bool inProject(const engine::QVSourcePtr& source) const
    {
        return editor->project()->annotations().contains(source);
    }
    static double toneOf(const QString& path)
    {
        std::vector<float> samples;
        int rate = 0;
        EXPECT_TRUE(platform::media::MediaAsset::readAudioMono(path, &samples, &rate));
        if (samples.size() < 8)
            return 0;
        const std::vector<float> middle(samples.begin() + long(samples.size() / 4),
                                        samples.end() - long(samples.size() / 4));
        EXPECT_GT(ToneAnalysis::rms(middle, 1), 0.05) << "sound, not silence";
        return ToneAnalysis::frequency(middle, 1, rate);
    }

    QPointer<EditWindow> editor;
    QPointer<RecordEditView> panel;
};

} // namespace

TEST_F(VoiceOverLiveTest, AVoiceOverRecordedUnderPlaybackGrowsOnTheTimelineAndBecomesAClipWithItsFile)
{
    EXPECT_TRUE(keepScreenshot(editor->grab().toImage(), QStringLiteral("voice-over-tool")));
    const engine::QVAudioSourcePtr voice = startVoiceOver();
    ASSERT_TRUE(voice);
    EXPECT_LT(voice->duration(), 1.0) << "it starts short and grows";
    EXPECT_TRUE(editor->isPlaying()) << "the project plays under the recording";
    EXPECT_EQ(voice->subType(), engine::QVSource::VoiceSubType);
    EXPECT_TRUE(inProject(voice));
    EXPECT_FALSE(panel->sourcePopView()->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return voice->duration() > 1.0 && clipWidth(voice) > 0; }));
    const int early = clipWidth(voice);
    ASSERT_TRUE(waitUntil([&] { return voice->duration() > 2.5; }));
    // The row lays the clip out again on the main thread after the sound grew.
    EXPECT_TRUE(waitUntil([&] { return clipWidth(voice) > early; }))
        << "the clip grows as it records: " << clipWidth(voice) << " px, " << early << " px at first";
    EXPECT_TRUE(keepScreenshot(editor->grab().toImage(), QStringLiteral("voice-over-recording")));
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo()) << "nothing to undo while it records";

    ASSERT_TRUE(waitUntil([this] { return !panel->isRecording(); }, 10000)) << "it ends with the project";
    EXPECT_FALSE(editor->isPlaying());
    EXPECT_EQ(QFileInfo(voice->filePath()).absolutePath(), app::QVAudioRecorder::audioCachePath());
    EXPECT_TRUE(voice->filePath().endsWith(QStringLiteral(".m4a")));
    EXPECT_GE(voice->duration(), 3.0);
    EXPECT_LE(voice->duration(), kProjectSeconds);
    EXPECT_EQ(voice->duration(), std::floor(voice->duration())) << "whole seconds";
    EXPECT_NEAR(toneOf(voice->filePath()), 440.0, 15.0);
    EXPECT_EQ(panel->timeText(), "00:00:00");
    EXPECT_TRUE(panel->sourcePopView()->isEnabled());
    EXPECT_TRUE(alerts->shown.isEmpty());
    EXPECT_TRUE(keepScreenshot(editor->grab().toImage(), QStringLiteral("voice-over-done")));

    ASSERT_TRUE(app::QVUndoManager::defaultManager().canUndo());
    app::QVUndoManager::defaultManager().undo();
    EXPECT_FALSE(inProject(voice)) << "one step takes the voice-over away";
}

TEST_F(VoiceOverLiveTest, ClosingTheEditorMidRecordingLeavesAFinishedFileOnTheVoiceOver)
{
    const engine::QVAudioSourcePtr voice = startVoiceOver();
    ASSERT_TRUE(voice);
    ASSERT_TRUE(waitUntil([this] { return !panel->audioPlotTime()->history().isEmpty(); }, 5000));
    // Two seconds on the clock: on a loaded machine the sound that reached
    // the file may lag the clock by most of one.
    ASSERT_TRUE(waitUntil([this] { return panel->timeText() >= "00:00:02"; }));

    editor->close();
    EXPECT_FALSE(panel->isRecording());
    EXPECT_TRUE(QFileInfo(voice->filePath()).isFile());
    EXPECT_GE(voice->duration(), 1.0);
    EXPECT_NEAR(toneOf(voice->filePath()), 440.0, 15.0);
    EXPECT_TRUE(inProject(voice)) << "part of what the closing saves or discards";

    alerts->answer(app::EditorClosing::DiscardAnswer);
    EXPECT_TRUE(waitGone(editor));
    EXPECT_TRUE(QFileInfo(voice->filePath()).isFile()) << "the voice-over's file is the music cache's";
}
