#include "EditorLogicFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorNotices.h"
#include "engine/annotation/QVSourceItemViewConfig.h"
#include "platform/foundation/NotificationCenter.h"

using namespace vdtest;
using app::EditorModes;

namespace {

class EditorModesTest : public EditorLogicTest
{
protected:
    EditorModes modes{views, canvas, editor};
};

const QStringList kTeardown = {"removeTextEditInfoView",   "removeShapeEditView",  "removeMusicListView",
                               "removeQVDrawView",         "showAllAnnotItemViews", "deSelectAllAnnotItemViews"};

} // namespace

TEST_F(EditorModesTest, EachToolPutsUpItsPanelsAndGivesThePreviewTheRestOfTheWidth)
{
    struct Case
    {
        int from;
        int to;
        QStringList calls; // after the teardown of a change
        int lastOperateType;
    } cases[] = {
        {0, 1, {"showTextEditView", "trackViewSelectTimeFinish"}, 1},
        {1, 2, {"showShapeEditView", "trackViewSelectTimeFinish"}, 2},
        {1, 3, {"showQVDrawView", "trackViewSelectTimeFinish"}, 3},
        {1, 4, {"showMusicListView"}, 4},
        {1, 5, {"showRecordEditView"}, 5},
        {3, 0, {"showAllAnnotItemViews", "trackViewSelectTimeFinish"}, 3},
        // Asking for the current tool again repeats only its entry.
        {2, 2, {"showShapeEditView", "trackViewSelectTimeFinish"}, 2},
        // An unknown tool shows nothing beyond the teardown.
        {1, 6, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        modes.setOperateType(c.from);
        editor.log.clear();
        modes.setOperateType(c.to);
        QStringList expected = c.from != c.to ? kTeardown : QStringList();
        expected << c.calls << "updateEditView";
        EXPECT_EQ(editor.log, expected);
        EXPECT_EQ(modes.operateType(), c.to);
        EXPECT_EQ(modes.lastOperateType(), c.lastOperateType);
        EXPECT_EQ(views.topToolsView->operateType(), c.to);
        EXPECT_EQ(views.editToolView->isVisible(), c.to != 0);
        const int x = c.to != 0 ? 280 : 0;
        EXPECT_EQ(views.editPlayView->x(), x);
        EXPECT_EQ(views.editPlayView->width(), views.editView->width() - x);
    }
}

TEST_F(EditorModesTest, PlayingHidesTheToolCanvasesAndStoppingBringsThemBack)
{
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    QStringList notes;
    const auto record = [&notes](const platform::Notification& note) { notes << note.name; };
    const platform::ObserverToken played =
        center.addObserverForName(app::EditorNotices::kProjectDidPlayNoti, nullptr, record);
    const platform::ObserverToken stopped =
        center.addObserverForName(app::EditorNotices::kProjectDidStopPlayNoti, nullptr, record);
    const auto text = engine::QVTextSource::create();
    text->setDuration(2);
    ASSERT_TRUE(project->addSourceOnTrack(text, 1, 0, engine::QVProject::QVSourceHandleTypeNone));
    views.trackView->setOperateType(app::TracksView::ClipDrag);

    for (int tool : {EditorModes::ShapeTool, EditorModes::DrawingTool}) {
        SCOPED_TRACE(tool);
        modes.setOperateType(tool);
        QWidget* overlay = tool == EditorModes::ShapeTool ? static_cast<QWidget*>(views.shapeAreaSelectView)
                                                          : views.drawContendView;
        overlay->show();
        editor.log.clear();
        modes.setIsPlaying(true);
        EXPECT_TRUE(modes.isPlaying());
        EXPECT_TRUE(views.operatePlayToolView->isPlaying());
        EXPECT_EQ(views.operatePlayToolView->rate(), 1.0f);
        EXPECT_TRUE(views.playBoardView->isPlaying());
        EXPECT_TRUE(views.timeLineView->resetOriginPosForTimeOverflow());
        EXPECT_TRUE(views.timeLineView->disableAutoResize());
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_EQ(views.trackView->operateType(), app::TracksView::ClipDrag | app::TracksView::Playing);
        EXPECT_EQ(editor.log.count("fetchSource"), 1) << "every overlay item is shown for playback";

        modes.setIsPlaying(false);
        EXPECT_FALSE(views.operatePlayToolView->isPlaying());
        EXPECT_EQ(views.operatePlayToolView->rate(), 0.0f);
        EXPECT_FALSE(views.timeLineView->disableAutoResize());
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(views.trackView->operateType(), app::TracksView::ClipDrag) << "the other bits stay";
    }
    EXPECT_EQ(notes, (QStringList{"kProjectDidPlayNoti", "kProjectDidStopPlayNoti", "kProjectDidPlayNoti",
                                  "kProjectDidStopPlayNoti"}));
}

TEST_F(EditorModesTest, PreviewLocksTheTimelineAndTheCanvasAndLeavingMovesTheRulerToTheCanvas)
{
    engine::QVSourceItemViewConfig& config = engine::QVSourceItemViewConfig::defaultConfig();
    project->viewStateForViews().currentTime = 4.5f;
    modes.setIsPlaying(true);
    views.playBoardView->setVolume(0.2f);
    modes.setIsPreview(true);
    EXPECT_EQ(config.supportSelectType(), 0);
    EXPECT_TRUE(app::SnapwellModel::shareModel().isEditWindowPreview());
    EXPECT_FALSE(views.trackView->isEnabled());
    EXPECT_FALSE(views.timeLineView->isEnabled());
    EXPECT_FLOAT_EQ(views.playBoardView->duration(), 10.0f);
    EXPECT_FLOAT_EQ(views.playBoardView->currentTime(), 4.5f);
    EXPECT_FLOAT_EQ(views.playBoardView->volume(), 1.0f);
    EXPECT_TRUE(views.playBoardView->audioEnable());
    EXPECT_TRUE(views.playBoardView->isPlaying());

    canvas.time = 6.25;
    modes.setIsPreview(false);
    EXPECT_EQ(config.supportSelectType(), engine::QVSourceItemViewConfig::SelectAnnotations);
    EXPECT_FALSE(app::SnapwellModel::shareModel().isEditWindowPreview());
    EXPECT_TRUE(views.trackView->isEnabled());
    EXPECT_TRUE(views.timeLineView->isEnabled());
    EXPECT_DOUBLE_EQ(views.timeLineView->currentTime(), 6.25);

    modes.setIsExporting(true);
    EXPECT_TRUE(views.trackView->disableMonitorEvent());
    modes.setIsExporting(false);
    EXPECT_FALSE(views.trackView->disableMonitorEvent());
}

TEST_F(EditorModesTest, ASeekWithinAHundredthOfASecondIsSkippedUnlessForcedOrTheCanvasShowsAFastSeek)
{
    struct Case
    {
        const char* name;
        bool fastSeekBefore; // the canvas came to its time by a fast seek
        float time;
        bool isAccurate;
        bool force;
        QStringList calls;
    } cases[] = {
        {"near", false, 2.005f, true, false, {}},
        {"near, forced", false, 2.005f, true, true, {"willSeek", "seek 2.005 accurate"}},
        {"later", false, 2.5f, true, false, {"willSeek", "seek 2.500 accurate"}},
        {"earlier", false, 1.98f, true, false, {"willSeek", "seek 1.980 accurate"}},
        {"near a fast seek's picture", true, 2.0f, true, false, {"willSeek", "seek 2.000 accurate"}},
        {"near a fast seek's picture, fast again", true, 2.005f, false, false, {}},
        {"a fast seek away", false, 3.0f, false, false, {"willSeek", "seek 3.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.time = 0;
        modes.seekToTime(2, !c.fastSeekBefore, true);
        canvas.log.clear();
        modes.seekToTime(c.time, c.isAccurate, c.force);
        EXPECT_EQ(canvas.log, c.calls);
    }
}

TEST_F(EditorModesTest, TheExactPictureFollowsAFastSeekOnceSeeksPauseUnlessAnAccurateSeekOrPlaybackCameFirst)
{
    const auto accurateSeeks = [&] { return canvas.log.filter("accurate"); };
    modes.seekToTime(3, false, false);
    EXPECT_EQ(canvas.log, QStringList({"willSeek", "seek 3.000"})) << "fast at first";
    ASSERT_TRUE(waitUntil([&] { return !accurateSeeks().isEmpty(); }));
    EXPECT_EQ(canvas.log.mid(2), QStringList({"willSeek", "seek 3.000 accurate"}));

    // A seek put off in the meantime takes the place of the fast one's.
    canvas.log.clear();
    modes.seekToTime(4, false, false);
    modes.seekAccuratelyWhenSettled(4.5f);
    ASSERT_TRUE(waitUntil([&] { return !accurateSeeks().isEmpty(); }));
    EXPECT_EQ(accurateSeeks(), QStringList({"seek 4.500 accurate"}));

    for (const char* first : {"an accurate seek", "playback"}) {
        SCOPED_TRACE(first);
        canvas.log.clear();
        modes.seekToTime(5, false, false);
        if (first == std::string("playback"))
            modes.setIsPlaying(true);
        else
            modes.seekToTime(6, true, false);
        waitForMainQueueDelay(EditorModes::kExactPictureDelay);
        EXPECT_FALSE(accurateSeeks().contains("seek 5.000 accurate"));
        modes.setIsPlaying(false);
    }
}

TEST_F(EditorModesTest, TextsHideAndShowTogether)
{
    const auto first = engine::QVTextSource::create();
    const auto second = engine::QVTextSource::create();
    for (const auto& text : {first, second})
        ASSERT_TRUE(project->addSourceOnTrack(text, 0, 0, engine::QVProject::QVSourceHandleTypeNone));
    modes.hiddenTextSource(true);
    EXPECT_TRUE(first->hidden());
    EXPECT_TRUE(second->hidden());
    EXPECT_FALSE(clip->hidden()) << "only texts";
    modes.hiddenTextSource(false);
    EXPECT_FALSE(first->hidden());
}
