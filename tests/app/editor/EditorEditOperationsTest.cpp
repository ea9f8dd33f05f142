#include "EditorLogicFixture.h"

#include "app/editor/EditorHandOffs.h"
#include "app/editor/QVUndoManager.h"

using namespace vdtest;
using app::EditorEditOperations;

namespace {

// A 10 s clip then a 4 s clip on the main track, with music over 0-10 s.
class EditorEditOperationsTest : public EditorLogicTest
{
protected:
    EditorEditOperationsTest()
    {
        second->setDuration(4);
        EXPECT_TRUE(project->addSource(second, 10, 0, engine::QVProject::QVSourceHandleTypeNone));
        views.trackView->setProject(project);
        views.timeLineView->setDuration(project->duration());
        app::EditorHandOffs::shared().tutorialDidPlay = [this] { return tutorialOffered; };
        app::EditorHandOffs::shared().setTutorialDidPlay = [this](bool offered) { tutorialOffered = offered; };
        app::EditorHandOffs::shared().showTutorial = [this](const QUrl& movie) {
            tutorials << movie;
            return app::EditorHandOffs::TutorialStart([this] { ++tutorialStarts; });
        };
    }
    ~EditorEditOperationsTest() override
    {
        app::EditorHandOffs::shared() = {};
        app::QVUndoManager::defaultManager().clearActions();
    }

    QObject owner;
    app::EditorModes modes{views, canvas, editor};
    EditorEditOperations operations{&owner, views, canvas, modes, editor};
    engine::QVSourcePtr second = videoSource(QStringLiteral("second.mp4"));
    bool tutorialOffered = true;
    QList<QUrl> tutorials;
    int tutorialStarts = 0;
};

} // namespace

TEST_F(EditorEditOperationsTest, DeletingTheLastClipShortensTheProjectAndBringsThePlayHeadToTheEnd)
{
    views.operatePlayToolView->setSpeedClickEnable(true);
    views.timeLineView->setCurrentTime(12);
    views.trackView->selectSourceWithoutRespond(second);
    operations.operate(EditorEditOperations::DeleteOperation, false);
    EXPECT_FALSE(project->assetClips().contains(second));
    EXPECT_DOUBLE_EQ(project->duration(), 10);
    EXPECT_DOUBLE_EQ(views.timeLineView->duration(), 10);
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 10);
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), 10);
    EXPECT_TRUE(canvas.log.contains("seek 10.000 accurate"));
    EXPECT_EQ(canvas.log.last(), "reload 0");
    EXPECT_FALSE(views.operatePlayToolView->speedClickEnable());
    EXPECT_TRUE(app::QVUndoManager::defaultManager().canUndo()) << "the deletion can be undone";
    EXPECT_EQ(editor.log, (QStringList{"deleteTrackSourceComplention", "adjustTimeLine"}));
}

TEST_F(EditorEditOperationsTest, DeletingWithNothingSelectedOnlyReloadsTheCanvas)
{
    operations.operate(EditorEditOperations::DeleteOperation, true);
    EXPECT_EQ(project->assetClips().size(), 2);
    EXPECT_EQ(canvas.log, QStringList{"reload 0"});
    EXPECT_EQ(editor.log, (QStringList{"deleteTrackSourceComplention", "adjustTimeLine"}));
}

TEST_F(EditorEditOperationsTest, TheFirstSplitOfAllOffersTheTutorialAndTheNextSplits)
{
    tutorialOffered = false;
    views.timeLineView->setCurrentTime(4);
    operations.operate(EditorEditOperations::SplitOperation, false);
    EXPECT_TRUE(tutorialOffered);
    EXPECT_EQ(project->assetClips().size(), 2) << "nothing is split";
    EXPECT_FALSE(editor.log.contains("adjustTimeLine"));
    ASSERT_TRUE(waitUntil([&] { return !tutorials.isEmpty(); }));
    ASSERT_EQ(tutorials.size(), 1);
    EXPECT_EQ(tutorials.first(), EditorEditOperations::tutorialMovie());
    EXPECT_TRUE(tutorials.first().isLocalFile());
    EXPECT_EQ(tutorialStarts, 0);
    EXPECT_TRUE(waitUntil([&] { return tutorialStarts > 0; }, 10000)) << "it plays 3 s later";
    EXPECT_EQ(tutorialStarts, 1);

    operations.operate(EditorEditOperations::SplitOperation, false);
    ASSERT_EQ(project->assetClips().size(), 3);
    EXPECT_DOUBLE_EQ(clip->duration(), 4);
    EXPECT_DOUBLE_EQ(project->assetClips().at(1)->startTime(), 4);
    EXPECT_DOUBLE_EQ(project->duration(), 14) << "a split keeps the length";
    EXPECT_TRUE(app::QVUndoManager::defaultManager().canUndo());
    EXPECT_EQ(tutorials.size(), 1);
    EXPECT_EQ(editor.log, (QStringList{"updateOperateToolsStatus", "adjustTimeLine"}));
    EXPECT_EQ(canvas.log, QStringList{"refreshTracks"});
}

TEST_F(EditorEditOperationsTest, ASplitNeedsThePlayHeadMoreThanATenthInsideAClip)
{
    struct Case
    {
        double time;
        qsizetype pieces; // clips the split adds
    } cases[] = {{0.05, 0}, {9.95, 0}, {10.05, 0}, {5, 1}, {12, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        views.timeLineView->setCurrentTime(c.time);
        const qsizetype before = project->assetClips().size();
        operations.operate(EditorEditOperations::SplitOperation, false);
        EXPECT_EQ(project->assetClips().size() - before, c.pieces);
    }
}

TEST_F(EditorEditOperationsTest, FrameStepsMoveOneFrameButNotPastEitherEnd)
{
    struct Case
    {
        double from;
        int operation;
        double to;
    } cases[] = {
        {1.0, EditorEditOperations::LastFrameOperation, 0.96},
        {0.04, EditorEditOperations::LastFrameOperation, 0.04},
        {1.0, EditorEditOperations::NextFrameOperation, 1.04},
        {13.97, EditorEditOperations::NextFrameOperation, 13.97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        views.timeLineView->setCurrentTime(c.from);
        editor.log.clear();
        operations.operate(c.operation, false);
        EXPECT_NEAR(views.timeLineView->currentTime(), c.to, 1e-9);
        EXPECT_EQ(editor.log, QStringList{"adjustTimeLine"});
    }
}

TEST_F(EditorEditOperationsTest, TheButtonsThatMayRunFollowThePlayHeadTheSelectionAndPlayback)
{
    struct Case
    {
        const char* name;
        double time;
        engine::QVSourcePtr selected;
        bool playing;
        int enableType;
    };
    const auto text = engine::QVTextSource::create();
    text->setDuration(1);
    ASSERT_TRUE(project->addSourceOnTrack(text, 0, 1, engine::QVProject::QVSourceHandleTypeNone));
    views.trackView->setProject(project);
    const Case cases[] = {
        {"inside a clip", 5, nullptr, false, EditorEditOperations::SplitOperation},
        {"at a clip's edge", 10, nullptr, false, 0},
        {"a clip selected", 5, clip, false, EditorEditOperations::SplitOperation | EditorEditOperations::DeleteOperation},
        {"a text selected", 5, text, false, EditorEditOperations::DeleteOperation},
        {"playing", 5, clip, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.timeLineView->setCurrentTime(c.time);
        c.selected ? views.trackView->selectSourceWithoutRespond(c.selected)
                   : views.trackView->diselectAllViewsWithoutRespond();
        modes.setIsPlaying(c.playing);
        EXPECT_EQ(operations.operateToolsEnableType(), c.enableType);
    }
    modes.setIsPlaying(false);
    views.trackView->selectSourceWithoutRespond(second);
    operations.operate(EditorEditOperations::DeleteOperation, false);
    views.trackView->selectSourceWithoutRespond(clip);
    EXPECT_FALSE(operations.getIsCanDeleteSource()) << "the last video of the project stays";
}
