#include "EditorTimelineLogicFixture.h"

#include "app/editor/EditorNotices.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVSourceParameter.h"

#include <QCoreApplication>

using namespace vdtest;
using app::EditorUndoApplication;
using app::QVUndoManager;
using app::TracksView;

namespace {

class EditorUndoApplicationTest : public EditorTimelineLogicTest
{
protected:
    EditorUndoApplicationTest()
    {
        m_observer = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVUndoManager::kUndoManagerNotification, nullptr,
            [this](const platform::Notification& note) { undoApplication.undoManagerNoti(note); });
    }

    QVUndoManager& history() { return QVUndoManager::defaultManager(); }
    // Registrations of one turn of the event loop are one step.
    void endTurn() { QCoreApplication::processEvents(); }
    int clipViews() const { return views.trackView->findChildren<app::SourceView*>().size(); }
    void expectConsistent() const { EXPECT_EQ(project->checkConsistency(), QStringList()); }

    std::shared_ptr<engine::QVImageSource> image(const QString& customType)
    {
        auto source = engine::QVImageSource::create();
        source->setSubType(engine::QVSource::DrawingSubType);
        source->parameter()->setCustomParameter(
            QVariantMap{{app::EditorSourceKinds::kImageCustomTypeKey, customType}});
        return source;
    }

    EditorUndoApplication undoApplication{&window, views, canvas, modes, host};

private:
    platform::ObserverToken m_observer;
};

} // namespace

TEST_F(EditorUndoApplicationTest, ASplitUndoesAndRedoesOnTheProjectAndTheRows)
{
    views.timeLineView->setCurrentTime(4);
    views.trackView->trimSourceWithCurrentTime(4);
    endTurn();
    ASSERT_EQ(project->assetClips().size(), 2);
    const engine::QVSourcePtr second = project->assetClips().at(1);
    ASSERT_EQ(clipViews(), 2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        history().undo();
        EXPECT_EQ(project->assetClips(), engine::QVProject::SourceList{clip});
        EXPECT_DOUBLE_EQ(clip->duration(), 10);
        EXPECT_EQ(clipViews(), 1) << "the rows rebuilt";
        EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 10);
        EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), 10);
        expectConsistent();
        ASSERT_TRUE(history().canRedo()) << "the inverse was filed as the redo";
        endTurn();

        history().redo();
        ASSERT_EQ(project->assetClips().size(), 2);
        EXPECT_EQ(project->assetClips().at(1), second);
        EXPECT_DOUBLE_EQ(second->startTime(), 4);
        EXPECT_EQ(second->trackIndex(), 0);
        EXPECT_DOUBLE_EQ(clip->duration(), 4);
        EXPECT_EQ(clipViews(), 2);
        expectConsistent();
        ASSERT_TRUE(history().canUndo());
        endTurn();
    }
}

TEST_F(EditorUndoApplicationTest, AnOverlayMovedToAnotherRowGoesBackAndForth)
{
    project->addTrack();
    project->addTrack();
    const auto sticker = engine::QVImageSource::create();
    sticker->setSubType(engine::QVSource::StickerSubType);
    sticker->setDuration(1);
    ASSERT_TRUE(project->addSourceOnTrack(sticker, 5, 1, engine::QVProject::QVSourceHandleTypeNone));
    // The move as the timeline records it: the row and start it had.
    const QVariantMap before = app::UndoClipRecord::onRow(sticker, 1, "sourceUpdate", 5);
    ASSERT_TRUE(project->moveSource(sticker, 8, 1, 2, engine::QVProject::MoveSourceOptions{}));
    history().changeSourceInfoWithDictArrM({before});
    endTurn();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        history().undo();
        EXPECT_EQ(sticker->trackIndex(), 1);
        EXPECT_DOUBLE_EQ(sticker->startTime(), 5);
        expectConsistent();
        endTurn();
        history().redo();
        EXPECT_EQ(sticker->trackIndex(), 2);
        EXPECT_DOUBLE_EQ(sticker->startTime(), 8);
        expectConsistent();
        endTurn();
    }
}

TEST_F(EditorUndoApplicationTest, RecordsRebuildTheVideoRowsOnlyWhenTheyNameAClip)
{
    const engine::QVSourcePtr text = addOverlay(std::make_shared<engine::QVTextSource>(), 1, 2);
    text->setSourceID("text-1");
    clip->setSourceID("clip-1");
    const struct
    {
        const char* name;
        QVariantList records;
        std::int64_t rowTypes;
    } cases[] = {
        {"an overlay by identifier", {app::UndoClipRecord::byIdentifier(text, 3.0, std::nullopt)}, 0x6000},
        {"an overlay on its row", {app::UndoClipRecord::onRow(text, 0, "sourceUpdate", 2.0)}, 0x6000},
        {"an identifier nothing has", {QVariantMap{{"sourceID", "gone"}, {"startTime", "1.0"}}}, 0x6000},
        {"nothing", {}, 0x6000},
        {"a clip by identifier", {app::UndoClipRecord::byIdentifier(clip, std::nullopt, 9.0)}, 0x7000},
        {"a clip in the clip form", {app::UndoClipRecord::clip(clip, 8.0)}, 0x7000},
        {"an overlay and a clip",
         {app::UndoClipRecord::byIdentifier(text, 2.0, std::nullopt), app::UndoClipRecord::clip(clip, 7.0)},
         0x7000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(undoApplication.applyClipRecords(c.records), c.rowTypes);
        endTurn();
    }
    EXPECT_DOUBLE_EQ(clip->duration(), 7);
    EXPECT_DOUBLE_EQ(text->startTime(), 2);
    EXPECT_TRUE(history().canUndo()) << "each application filed its inverse";
}

TEST_F(EditorUndoApplicationTest, EveryStepReseeksThePreviewAndReappliesTheDuration)
{
    // Panel steps belong to the panels; the editor still realigns after them,
    // as after a step without a type.
    const struct
    {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"brush",
         [this] {
             history().undoWithQVDrawViewInfo({{"radius", "44"}});
             endTurn();
             history().undo();
         }},
        {"shape style",
         [this] {
             history().undoWithShapeEditView({});
             endTurn();
             history().undo();
         }},
        {"no type",
         [] {
             platform::NotificationCenter::defaultCenter().postNotificationName(
                 QVUndoManager::kUndoManagerNotification, nullptr,
                 {{app::UndoPayload::kObjectKey, QVariantMap{{"data", 1}}}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        views.timeLineView->setCurrentTime(6.5);
        views.timeLineView->setDuration(3);
        views.operatePlayToolView->setDuration(3);
        canvas.time = 0;
        clearLogs();
        c.step();
        EXPECT_EQ(canvas.log, QStringList({"refreshTracks", "willSeek", "seek 6.500 accurate"}));
        EXPECT_EQ(host.log, QStringList({"updatePreviewStatus", "updateOperateToolsStatus"}));
        EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 10);
        EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), 10);
        EXPECT_DOUBLE_EQ(clip->duration(), 10) << "the project is unchanged";
    }
}

TEST_F(EditorUndoApplicationTest, AnUndoWhilePlayingPausesBeforeAnythingChanges)
{
    wirePlayTool();
    views.timeLineView->setCurrentTime(4);
    views.trackView->trimSourceWithCurrentTime(4);
    endTurn();
    modes.setIsPlaying(true);
    ASSERT_TRUE(views.operatePlayToolView->isPlaying());
    clearLogs();
    int clipsWhenPaused = -1;
    platform::ObserverToken paused = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::EditorNotices::kProjectDidStopPlayNoti, nullptr,
        [&](const platform::Notification&) { clipsWhenPaused = project->assetClips().size(); });
    history().undo();
    EXPECT_FALSE(modes.isPlaying());
    EXPECT_FALSE(views.operatePlayToolView->isPlaying());
    EXPECT_EQ(clipsWhenPaused, 2) << "paused before the split was undone";
    EXPECT_EQ(canvas.log.value(0), "pause");
    EXPECT_EQ(project->assetClips().size(), 1);
}

TEST_F(EditorUndoApplicationTest, ATextTakenOutAndPutBackFollowsTheTextTool)
{
    modes.setOperateType(app::EditorModes::TextTool);
    const auto text = std::make_shared<engine::QVTextSource>();
    text->setText("Hello");
    addOverlay(text, 1, 2);
    history().addSource(text);
    endTurn();
    views.inputTextView->createNewTextViewWithSource(text);
    clearLogs();

    history().undo();
    EXPECT_FALSE(project->holds(text));
    EXPECT_EQ(clipViews(), 1);
    EXPECT_TRUE(canvas.log.contains("reload 1"));
    EXPECT_TRUE(views.inputTextView->textViewSources().isEmpty()) << "its text view went";
    endTurn();

    host.log.clear();
    history().redo();
    EXPECT_EQ(host.refreshed, QList<engine::QVSourcePtr>{text});
    EXPECT_EQ(host.log.value(0), "projectRefreshSource 001") << "unselected, not reported, as an undo";
    EXPECT_EQ(views.inputTextView->textViewSources(), QList<engine::QVSourcePtr>{text})
        << "a text view made for it";
}

TEST_F(EditorUndoApplicationTest, ADrawingPutBackShowsAsAStickerOnlyBesideAnotherSelectedDrawing)
{
    modes.setOperateType(app::EditorModes::DrawingTool);
    const auto drawing = image(app::EditorSourceKinds::kImageDrawType);
    const auto other = image(app::EditorSourceKinds::kImageDrawType);
    addOverlay(other, 0, 3);
    giveView(drawing);
    const struct
    {
        const char* name;
        engine::QVSourcePtr selected;
        engine::QVSourcePtr edited;
        engine::QVSourcePtr drawnAfter;
    } cases[] = {
        {"nothing selected", nullptr, nullptr, nullptr},
        {"another drawing selected", other, nullptr, drawing},
        {"the edited drawing selected", other, other, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        views.trackView->selectSourceWithoutRespond(c.selected);
        views.drawContendView->setImageSource(c.edited);
        history().removeSource(drawing);
        endTurn();
        history().undo();
        EXPECT_EQ(host.refreshed.value(host.refreshed.size() - 1), drawing);
        EXPECT_EQ(views.drawContendView->imageSource(), c.drawnAfter);
        history().clearActions();
    }
}

TEST_F(EditorUndoApplicationTest, TheEditButtonsFollowTheHistoryATenthOfASecondLater)
{
    app::EditToolView* tool = views.operateEditToolView;
    // Without a shape panel to file its redo, a shape step is spent once undone.
    delete views.shapeEditView.data();
    tool->setEnableType(app::EditToolView::Split);
    history().undoWithShapeEditView({});
    endTurn();
    undoApplication.updateUndoRedoStatus();
    EXPECT_EQ(tool->enableType(), app::EditToolView::Split) << "not at once";
    eventually([&] {
        EXPECT_EQ(tool->enableType(), app::EditToolView::Split | app::EditToolView::Undo);
        EXPECT_TRUE(tool->buttons()[0]->isEnabled());
        EXPECT_FALSE(tool->buttons()[1]->isEnabled());
    });

    // The shape panel is not there to file the redo: the step is spent.
    history().undo();
    undoApplication.updateUndoRedoStatus();
    eventually([&] {
        EXPECT_EQ(tool->enableType(), app::EditToolView::Split);
        EXPECT_FALSE(tool->buttons()[0]->isEnabled());
    });

    history().addSource(clip);
    endTurn();
    history().undo();
    undoApplication.updateUndoRedoStatus();
    eventually([&] {
        EXPECT_EQ(tool->enableType(), app::EditToolView::Split | app::EditToolView::Redo);
        EXPECT_TRUE(tool->buttons()[1]->isEnabled());
    });
}

TEST_F(EditorUndoApplicationTest, DeleteLetsTheToolCanvasGoOfTheSelectedClip)
{
    const auto shape = addOverlay(image(app::EditorSourceKinds::kImageShapeType), 0, 2);
    QList<engine::QVSourcePtr> drawingDeleted;
    views.drawContendView->setDeleteHandle(
        [&](const engine::QVSourcePtr& source) { drawingDeleted << source; });
    views.trackView->selectSourceWithoutRespond(shape);

    modes.setOperateType(app::EditorModes::ShapeTool);
    views.shapeAreaSelectView->setImageSource(shape);
    host.log.clear();
    undoApplication.deleteTrackSourceComplention();
    EXPECT_EQ(views.shapeAreaSelectView->imageSource(), nullptr);
    EXPECT_EQ(host.log, QStringList{"updateOperateToolsStatus"});

    modes.setOperateType(app::EditorModes::DrawingTool);
    // The canvas deletes the drawing whose sticker is picked.
    views.drawContendView->addImageSource(shape);
    views.drawContendView->selectSource(shape);
    views.drawContendView->stickerView()->setIsSelected(true);
    undoApplication.deleteTrackSourceComplention();
    EXPECT_EQ(drawingDeleted, QList<engine::QVSourcePtr>{shape}) << "through the canvas's Delete key";

    views.trackView->diselectAllViewsWithoutRespond();
    host.log.clear();
    undoApplication.deleteTrackSourceComplention();
    EXPECT_EQ(host.log, QStringList{"updateOperateToolsStatus"});
}

TEST_F(EditorUndoApplicationTest, APlayHeadOnEitherEndKeepsTheClipSelectedAndBeyondDeselects)
{
    // An end that single precision rounds up: 1.1 + 1.1.
    const auto text = addOverlay(std::make_shared<engine::QVTextSource>(), 1.1, 1.1);
    modes.setOperateType(app::EditorModes::TextTool);
    int reported = 0;
    views.trackView->setSelectHander([&](TracksView*, int, app::SourceView*, double) { ++reported; });
    const struct
    {
        float time;
        bool respond;
        bool deselects;
    } cases[] = {
        {1.1f, true, false},  {float(1.1 + 1.1), true, false}, {1.09f, true, true}, {2.21f, true, true},
        {2.21f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        views.trackView->selectSourceWithoutRespond(text);
        reported = 0;
        host.log.clear();
        undoApplication.diselectSoureForTime(c.time, c.respond);
        EXPECT_EQ(views.trackView->selectedSourceView() == nullptr, c.deselects);
        EXPECT_EQ(reported, c.deselects && c.respond ? 1 : 0);
        EXPECT_EQ(host.log, QStringList{"updatePreviewStatus"});
        waitForMainQueueDelay(0);
        // The tool is entered again without a source.
        EXPECT_EQ(host.log.contains("showTextEditView"), c.deselects);
        EXPECT_EQ(modes.operateType(), app::EditorModes::TextTool);
    }
}
