#include "EditorFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/TopToolBarView.h"
#include "app/editor/timeline/TracksView.h"
#include "engine/model/QVAudioSource.h"
#include "engine/views/QVProjectEditView.h"

#include "support/SyntheticInput.h"

#include <QImage>
#include <QPushButton>

using namespace vdtest;
using app::EditWindow;

namespace {

// The music and voice-over tools in the running editor on a 2 s recording,
// picked with the top tool bar's buttons as a user picks them.
class EditWindowSoundTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app::QVUndoManager::defaultManager().clearActions();
    }
    void TearDown() override
    {
        app::SnapwellModel::shareModel().setStampAudioSource(nullptr);
        LiveEditorTest::TearDown();
    }

    void pickTool(const char* button, int type)
    {
        auto* tool = editor->topToolsView()->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(tool);
        SyntheticInput::click(tool->mapToGlobal(tool->rect().center()));
        ASSERT_TRUE(waitUntil([this, type] { return editor->operateType() == type; }));
    }
    // The panel is up in the tool area, which the window's picture shows in
    // the panel area's colour in its corners, around the panel's controls.
    void expectPanelUp(QWidget* panel)
    {
        ASSERT_TRUE(panel);
        EXPECT_EQ(editor->editToolScroll()->widget(), panel);
        EXPECT_TRUE(panel->isVisible());
        // As wide as the room beside the scroll bar, shown when the panel is
        // taller than the area, once the scroll area laid out again for it.
        const QWidget* room = editor->editToolScroll()->viewport();
        EXPECT_TRUE(waitUntil([&] { return panel->width() == room->width(); }))
            << panel->width() << " wide in " << room->width();
        QCoreApplication::processEvents();
        const QImage picture = editor->grab().toImage();
        const QRect area(room->mapTo(editor, QPoint(0, 0)), room->size());
        ASSERT_TRUE(picture.rect().contains(area));
        for (const QPoint& point : {area.topLeft() + QPoint(4, 4), area.bottomRight() - QPoint(4, 4)})
            EXPECT_EQ(picture.pixelColor(point).name(), "#29272e") << point.x() << "," << point.y();
    }
    QString sound(const QString& name, double seconds)
    {
        return media(name, {.seconds = seconds, .audioFrequency = 440, .video = false});
    }
    engine::QVSourcePtr onTimeline(std::int32_t subType) const
    {
        for (const engine::QVSourcePtr& source : editor->project()->annotations()) {
            if (source->subType() == subType)
                return source;
        }
        return nullptr;
    }
    void seekTo(double time)
    {
        editor->seekToTime(float(time), true, true);
        ASSERT_TRUE(waitUntil([this, time] { return canvasNear(time); }));
    }
    bool canvasNear(double time) const { return std::abs(editor->projectEditView()->currentTime() - time) < 0.05; }

};

TEST_F(EditWindowSoundTest, TheMusicToolShowsItsListAndAddsAChosenFileAtThePlayHead)
{
    const QString song = sound(QStringLiteral("song.m4a"), 1.5);
    pickTool("audioBtn", EditWindow::MusicTool);
    const QPointer<app::MusicListView> list = editor->musicListView();
    expectPanelUp(list);
    EXPECT_TRUE(editor->editPlayView()->acceptDrops());

    seekTo(0.5);

    list->addFileHandle()(song);
    const engine::QVSourcePtr music = onTimeline(engine::QVSource::MusicSubType);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->filePath(), editor->projectPath() + QStringLiteral("/music/song.m4a"));
    EXPECT_NEAR(music->startTime(), 0.5, 0.01);
    EXPECT_GE(editor->trackView()->rowOfSource(music), 0) << "on an audio row";
    EXPECT_EQ(editor->trackView()->selectedSourceView()->source(), music);
    EXPECT_TRUE(app::QVUndoManager::defaultManager().canUndo());

    pickTool("audioBtn", EditWindow::NoTool);
    EXPECT_FALSE(editor->musicListView());
    EXPECT_TRUE(waitDeleted(list));
    EXPECT_FALSE(editor->editPlayView()->acceptDrops());
}

TEST_F(EditWindowSoundTest, AVoiceOverPlaysTheProjectAndEndsAsOneStepWithThePanelKeptAcrossTools)
{
    const QString recording = sound(QStringLiteral("voice.m4a"), 3.2);
    pickTool("recordBtn", EditWindow::VoiceOverTool);
    const QPointer<app::RecordEditView> panel = editor->recordEditView();
    expectPanelUp(panel);
    EXPECT_DOUBLE_EQ(panel->projectTime(), editor->project()->duration());

    seekTo(0.5);
    panel->createHandle()();
    EXPECT_NEAR(panel->startTime(), 0.5, 0.01);
    EXPECT_TRUE(editor->isPlaying());
    panel->recordStartBlock()(QUrl(), QUrl::fromLocalFile(recording), std::nullopt, 0);
    const auto voice = std::dynamic_pointer_cast<engine::QVAudioSource>(onTimeline(engine::QVSource::VoiceSubType));
    ASSERT_TRUE(voice);
    EXPECT_EQ(app::SnapwellModel::shareModel().stampAudioSource(), voice);
    EXPECT_NEAR(voice->startTime(), 0.5, 0.01);

    // Another tool meanwhile takes the panel out of sight and keeps it.
    pickTool("audioBtn", EditWindow::MusicTool);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    panel->updatDurationBlock()(2.0, voice);
    EXPECT_DOUBLE_EQ(voice->duration(), 2.0);

    panel->recordStopBlock()(QUrl(), QUrl::fromLocalFile(recording), voice, std::nullopt, 3);
    EXPECT_FALSE(editor->isPlaying());
    EXPECT_DOUBLE_EQ(voice->duration(), 3.0);
    EXPECT_TRUE(waitUntil([this] { return canvasNear(3.5); }));
    EXPECT_NEAR(editor->timeLineView()->currentTime(), 3.5, 0.01);

    app::QVUndoManager::defaultManager().undo();
    EXPECT_FALSE(onTimeline(engine::QVSource::VoiceSubType)) << "one step takes the voice-over away";
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());

    pickTool("recordBtn", EditWindow::VoiceOverTool);
    EXPECT_EQ(editor->recordEditView(), panel.data());
    expectPanelUp(panel);
}

TEST_F(EditWindowSoundTest, AFailedVoiceOverLeavesNoSourceAndTheAlertSaysWhyOnTheEditor)
{
    const QString recording = sound(QStringLiteral("voice.m4a"), 1);
    pickTool("recordBtn", EditWindow::VoiceOverTool);
    app::RecordEditView* panel = editor->recordEditView();
    ASSERT_TRUE(panel);
    panel->createHandle()();
    panel->recordStartBlock()(QUrl(), QUrl::fromLocalFile(recording), std::nullopt, 0);
    const auto voice = app::SnapwellModel::shareModel().stampAudioSource();
    ASSERT_TRUE(voice);
    panel->updatDurationBlock()(0.8, voice);

    panel->recordStopBlock()(QUrl(), QUrl::fromLocalFile(recording), voice,
                             platform::Error::make("Recorder", 1, "The input device was unplugged."), 0);
    EXPECT_FALSE(editor->isPlaying());
    EXPECT_FALSE(onTimeline(engine::QVSource::VoiceSubType));
    EXPECT_EQ(editor->trackView()->rowOfSource(voice), -1);
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].window, editor.data());
    EXPECT_EQ(alerts->shown[0].info.value("AlertWindowSubTitleKey"), "The input device was unplugged.");
    EXPECT_FALSE(app::QVUndoManager::defaultManager().canUndo());
}

} // namespace
