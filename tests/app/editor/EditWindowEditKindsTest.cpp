#include "EditorSourceMakers.h"
#include "SavedProjectFields.h"
#include "TimelineLiveFixture.h"

#include "app/editor/EditorClosing.h"
#include "app/editor/EditorEditOperations.h"
#include "app/editor/PlayBoardView.h"
#include "app/editor/PlayToolView.h"
#include "app/editor/ShapeInfoDict.h"
#include "app/editor/panels/InputTextView.h"
#include "app/editor/panels/ShapeEditView.h"
#include "app/editor/panels/TextEditInfoView.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TrackView.h"
#include "app/editor/timeline/TracksView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ColorPopMenu.h"
#include "app/ui/PopMenu.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVTextParameter.h"

#include <QDir>
#include <QFileInfo>

// Every kind of edit in a running editor, made as the user makes it: by the
// editor's operations, the timeline's gestures and the panels. After the
// edit the project has unsaved work; an edit that is a step of the undo
// history is undone to the project as saved, field by field, and redone to
// the edited one, and a new edit forgets the redo; a save leaves nothing
// unsaved; closing with work asks, Cancel keeps the editor, Don't Save
// closes it and the folder the user saved stays as it was saved.

using namespace vdtest;
using app::EditWindow;
using app::TrackLayerIndex;

class EditWindowEditKindsTest : public EditorTest
{
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (!IsSkipped() && !SyntheticInput::available())
            GTEST_SKIP() << "needs an X display with XTEST";
    }

    // --- The project: a 6 s recording with a music clip, a voice-over, a
    // text and a shape, each on a row of its own, saved by the user ---

    void openProject()
    {
        editor = openEditor(movie);
        ASSERT_TRUE(editor);
        editor->move(0, 0);
        waitForMainQueueDelay(EditWindow::kTextToolDelay);
        project = editor->project();
        clip = project->assetClips().first();
        music = sound(engine::QVSource::MusicSubType, 0.5, 4);
        voice = sound(engine::QVSource::VoiceSubType, 1, 3);
        text = EditorSourceMakers::text(1, 2.5);
        text->setBaseFrame(QRectF(100, 100, 600, 200));
        shape = EditorSourceMakers::shape(2, 3);
        shape->setBaseFrame(QRectF(300, 300, 400, 300));
        for (const engine::QVSourcePtr& added : {music, voice, text, shape})
            editor->projectRefreshSource(added, false, false, false);
        ASSERT_TRUE(waitUntil([this] {
            return editor->trackView() && editor->trackView()->rowOfSource(shape) >= 0 &&
                   editor->trackView()->rowOfSource(voice) >= 0;
        }));
        editor->file_saveAction();
        alerts->answer(app::EditorClosing::CancelAnswer);
        app::QVUndoManager::defaultManager().clearActions();
        ASSERT_FALSE(editor->hasUnsavedWork());
        folder = editor->projectPath();
        saved = fields();
    }
    engine::QVSourcePtr sound(std::int32_t subType, double start, double duration)
    {
        auto source = engine::QVAudioSource::sourceWithFilePath(song, false);
        source->setSubType(subType);
        source->setStartTime(start);
        source->setDuration(duration);
        source->setTrimLocation(1);
        return source;
    }
    QVariantMap fields() const { return withoutBookkeeping(savedProjectFields(*project)); }

    // --- The timeline's gestures, with the pointer on the editor window ---

    app::SourceView* viewOf(const engine::QVSourcePtr& source) const
    {
        app::TracksView* tracks = editor->trackView();
        for (app::TrackView* row : tracks->trackViewsOfKind(TrackLayerIndex::kindOfSource(*source))) {
            if (app::SourceView* view = row->sourceViewForSource(source))
                return view;
        }
        return nullptr;
    }
    // Presses the clip with the display's pointer `inset` points from its
    // left edge (negative: from its right edge), drags it `dx`, `dy` points
    // and lets go.
    void dragClip(const engine::QVSourcePtr& source, int inset, int dx, int dy = 0)
    {
        // Away from the text tool, so that the press reaches the row alone.
        editor->setOperateType(EditWindow::NoTool);
        app::SourceView* view = viewOf(source);
        ASSERT_TRUE(view) << "the clip shows on a row";
        editor->trackView()->findChild<QScrollArea*>()->ensureWidgetVisible(view, 0, 0);
        waitForMainQueue();
        const int x = inset >= 0 ? inset : view->width() + inset;
        const QPoint from = view->mapToGlobal(QPoint(x, view->height() / 2));
        ASSERT_TRUE(pressClip(view, from)) << "the clip never took the press";
        for (int step = 1; step <= 5; ++step) {
            SyntheticInput::moveTo(from + QPoint(dx, dy) * step / 5);
            spin(40);
        }
        const QPointer<app::SourceView> pressed = view;
        SyntheticInput::release();
        ASSERT_TRUE(waitUntil([pressed] { return !pressed || !pressed->canResponserEvent(); }));
        waitForMainQueue();
    }
    int oneSecond() const { return int(editor->trackView()->pixPerSeconds()); }
    void select(const engine::QVSourcePtr& source)
    {
        editor->trackView()->selectSourceWithoutRespond(source);
        editor->setSelectedCurrentSource(source);
    }
    app::TrackView* rowOf(const engine::QVSourcePtr& source) const
    {
        return editor->trackView()->trackViewsOfKind(TrackLayerIndex::kindOfSource(*source))
            .value(editor->trackView()->rowOfSource(source));
    }
    void pickSpeed(quint64 index)
    {
        app::BasePopView* speeds = editor->operatePlayToolView()->speedView();
        speeds->itemAction();
        ASSERT_TRUE(speeds->popMenu());
        click(speeds->popMenu()->rowView(int(index)));
    }
    // A finished sound as the music list and the voice-over panel hand it
    // to the editor: on a row of its own and a step of the history.
    void handOver(const engine::QVSourcePtr& source)
    {
        editor->projectRefreshSource(source, true, false, false);
        app::QVUndoManager::defaultManager().addSource(source);
    }

    QString movie;
    QString song;
    QPointer<EditWindow> editor;
    engine::QVProjectPtr project;
    engine::QVSourcePtr clip;
    engine::QVSourcePtr music;
    engine::QVSourcePtr voice;
    engine::QVSourcePtr text;
    engine::QVSourcePtr shape;
    QString folder;
    QVariantMap saved;
};

namespace {

struct EditKind
{
    const char* name;
    // The edit is a step of the undo history.
    bool undoable;
    std::function<void(EditWindowEditKindsTest&)> edit;
};

} // namespace

TEST_F(EditWindowEditKindsTest, EveryEditLeavesWorkToSaveAndTheUndoableOnesGoAndComeBackExactly)
{
    movie = media(QStringLiteral("clip.mp4"), {.seconds = 6, .width = 640, .height = 360, .audioFrequency = 440});
    song = media(QStringLiteral("song.m4a"), {.seconds = 10, .audioFrequency = 660, .video = false});
    using Test = EditWindowEditKindsTest;
    const auto trim = [](engine::QVSourcePtr Test::*source, bool head) {
        return [source, head](Test& t) {
            t.dragClip(t.*source, head ? 3 : -3, head ? t.oneSecond() : -t.oneSecond());
        };
    };
    const EditKind kinds[] = {
        {"split", true,
         [](Test& t) {
             t.select(t.clip);
             t.editor->timeLineView()->setCurrentTime(3);
             t.editor->operate(app::EditorEditOperations::SplitOperation, false);
         }},
        {"delete", true,
         [](Test& t) {
             t.select(t.music);
             t.editor->operate(app::EditorEditOperations::DeleteOperation, false);
         }},
        {"move along a row", true, [](Test& t) { t.dragClip(t.text, t.oneSecond(), t.oneSecond()); }},
        {"move to another row", true,
         [](Test& t) {
             const int up = t.rowOf(t.text)->height();
             t.dragClip(t.text, t.oneSecond(), 0, -up);
         }},
        {"trim the head of the video", true, trim(&Test::clip, true)},
        {"trim the tail of the video", true, trim(&Test::clip, false)},
        {"trim the head of the music", true, trim(&Test::music, true)},
        {"trim the tail of the music", true, trim(&Test::music, false)},
        {"trim the head of the voice-over", true, trim(&Test::voice, true)},
        {"trim the tail of the voice-over", true, trim(&Test::voice, false)},
        {"speed", true,
         [](Test& t) {
             t.select(t.clip);
             t.pickSpeed(3);
         }},
        {"cut", true,
         [](Test& t) {
             t.select(t.voice);
             t.editor->file_CutAction();
         }},
        {"paste", true,
         [](Test& t) {
             t.select(t.text);
             t.editor->file_CopyAction();
             t.editor->timeLineView()->setCurrentTime(4);
             t.editor->file_PasteAction();
         }},
        {"mute", true, [](Test& t) { t.rowOf(t.music)->controlBtn()->click(); }},
        {"hide", true, [](Test& t) { t.rowOf(t.text)->controlBtn()->click(); }},
        {"voice-over", true, [](Test& t) { t.handOver(t.sound(engine::QVSource::VoiceSubType, 2, 2)); }},
        {"music", true, [](Test& t) { t.handOver(t.sound(engine::QVSource::MusicSubType, 3, 2)); }},
        {"volume", false, [](Test& t) { t.editor->playBoardView()->volumeChanged(0.4f); }},
        {"text style", false,
         [](Test& t) {
             t.editor->setOperateType(EditWindow::TextTool);
             ASSERT_TRUE(waitUntil([&] { return t.editor->textEditInfoView(); }));
             t.editor->inputTextView()->selectSource(t.text);
             auto* pop = t.editor->textEditInfoView()->findChild<app::BasePopView*>(QStringLiteral("textColorPop"));
             ASSERT_TRUE(pop && pop->colorMenu());
             pop->colorMenu()->clikBtn(pop->colorMenu()->swatchButtons()[2]);
         }},
        {"shape style", false,
         [](Test& t) {
             t.editor->setOperateType(EditWindow::ShapeTool, false, t.shape);
             ASSERT_TRUE(waitUntil([&] { return t.editor->shapeEditView() != nullptr; }));
             app::ShapeEditView* panel = t.editor->shapeEditView();
             ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
             app::ShapeInfoDict style = panel->sourceDict();
             style.insert(app::ShapeInfoDict::kShapeLineWidthKey, QStringLiteral("9"));
             panel->refreshHandle()(panel);
         }},
    };
    for (const EditKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        openProject();
        if (HasFatalFailure())
            return;

        kind.edit(*this);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(editor->hasUnsavedWork());
        const QVariantMap edited = fields();
        EXPECT_FALSE(differingFields(saved, edited).isEmpty()) << "the edit changed the project";

        if (kind.undoable) {
            ASSERT_TRUE(waitUntil([] { return app::QVUndoManager::defaultManager().canUndo(); }));
            editor->operate(app::EditorEditOperations::UndoOperation, false);
            EXPECT_EQ(differingFields(saved, fields()), QStringList()) << "undone to the project as saved";
            ASSERT_TRUE(app::QVUndoManager::defaultManager().canRedo());
            editor->operate(app::EditorEditOperations::RedoOperation, false);
            EXPECT_EQ(differingFields(edited, fields()), QStringList()) << "redone to the edited project";
            editor->operate(app::EditorEditOperations::UndoOperation, false);
            waitForMainQueue();
            ASSERT_TRUE(app::QVUndoManager::defaultManager().canRedo());
            rowOf(voice)->controlBtn()->click();
            EXPECT_FALSE(app::QVUndoManager::defaultManager().canRedo()) << "a new edit forgets the redo";
        }

        editor->file_saveAction();
        alerts->answer(app::EditorClosing::CancelAnswer);
        EXPECT_FALSE(editor->hasUnsavedWork()) << "saved";
        const QVariantMap savedAgain = fields();

        // One more edit, then the close: Cancel keeps the editor with its
        // work; Don't Save closes it and leaves the folder as saved.
        rowOf(music)->controlBtn()->click();
        ASSERT_TRUE(editor->hasUnsavedWork());
        alerts->shown.clear();
        editor->close();
        ASSERT_EQ(alerts->shown.size(), 1) << "closing with work asks";
        EXPECT_EQ(alerts->shown[0].info.value(QStringLiteral("AlertWindowOtherBtnKey")), "Don't Save")
            << "a project the user saved is not deleted";
        alerts->answer(app::EditorClosing::CancelAnswer);
        spin(100);
        ASSERT_TRUE(editor && editor->isVisible());
        EXPECT_TRUE(editor->hasUnsavedWork());
        editor->close();
        ASSERT_EQ(alerts->shown.size(), 2);
        alerts->answer(app::EditorClosing::DiscardAnswer);
        EXPECT_TRUE(waitGone(editor));
        ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/data.plist"))) << "the saved folder stays";
        const engine::QVProjectPtr reopened = engine::QVProject::projectWithFilePath(folder, false);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(differingFields(savedAgain, withoutBookkeeping(savedProjectFields(*reopened)), 1e-6),
                  QStringList())
            << "the folder holds the project as saved";
        alerts->shown.clear();
        events.clear();
    }
}
