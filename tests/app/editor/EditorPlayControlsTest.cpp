#include "EditorLogicFixture.h"

#include "app/editor/EditorNotices.h"
#include "app/editor/QVUndoManager.h"
#include "app/ui/PopMenuWindow.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>

using namespace vdtest;
using app::EditorModes;
using app::EditorPlayControls;

namespace {

class EditorPlayControlsTest : public EditorLogicTest
{
protected:
    EditorPlayControlsTest()
    {
        views.operatePlayToolView->setPlayStatusUpdateHander(
            [this](app::PlayToolView*, bool isPlaying, bool, float) { controls.playStatusChanged(isPlaying); });
        music->setDuration(10);
        EXPECT_TRUE(project->addSourceOnTrack(music, 0, 1, engine::QVProject::QVSourceHandleTypeNone));
    }

    QObject owner;
    EditorModes modes{views, canvas, editor};
    app::EditorTimelineFit fit{views, canvas, modes};
    EditorPlayControls controls{&owner, views, canvas, modes, fit, editor};
    engine::QVSourcePtr music = engine::QVAudioSource::sourceWithFilePath(QStringLiteral("/nowhere/music.m4a"), false);
};

} // namespace

TEST_F(EditorPlayControlsTest, ThePlayButtonPlaysTheCanvasALittleLaterAndPausesItAtOnce)
{
    int popUpsClosed = 0;
    const platform::ObserverToken popUps = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::kHiddenBasePopViewNoti, nullptr, [&](const platform::Notification&) { ++popUpsClosed; });
    views.operatePlayToolView->playAction();
    EXPECT_TRUE(modes.isPlaying());
    EXPECT_FALSE(canvas.log.contains("play")) << "the canvas starts 0.1 s later";
    eventually([&] { EXPECT_EQ(canvas.log, QStringList{"play"}); });
    views.operatePlayToolView->playAction();
    EXPECT_FALSE(modes.isPlaying());
    EXPECT_EQ(canvas.log, (QStringList{"play", "pause"}));
    EXPECT_TRUE(editor.log.contains("trackViewSelectTimeFinish"));
    EXPECT_EQ(popUpsClosed, 2);
}

TEST_F(EditorPlayControlsTest, ASpeedAppliesToTheSelectedClipOnlyAsOneStepAndTheMainClipsAfterItFollowItsEnd)
{
    const auto next = videoSource(QStringLiteral("next.mp4"));
    next->setDuration(4);
    ASSERT_TRUE(project->addSource(next, 10, 0, engine::QVProject::QVSourceHandleTypeNone));
    app::QVUndoManager& history = app::QVUndoManager::defaultManager();
    history.clearActions();
    views.operatePlayToolView->setDuration(99);
    views.timeLineView->setDuration(99);
    controls.speedChanged(2.0f);
    EXPECT_DOUBLE_EQ(clip->parameter()->speed(), 1.0) << "no clip selected: nothing changes";
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), 99);
    EXPECT_FALSE(history.canUndo());

    editor.selected = clip;
    canvas.time = 3;
    controls.speedChanged(2.0f);
    EXPECT_DOUBLE_EQ(clip->parameter()->speed(), 2.0);
    EXPECT_DOUBLE_EQ(clip->duration(), 5);
    EXPECT_DOUBLE_EQ(next->startTime(), 5) << "the main row stays end to end";
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), project->duration());
    EXPECT_DOUBLE_EQ(views.timeLineView->duration(), project->duration());
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->currentTime(), 3);
    EXPECT_TRUE(history.canUndo()) << "one step";
    controls.speedChanged(2.0f);
    QCoreApplication::processEvents();
    history.undo();
    EXPECT_FALSE(history.canUndo()) << "the same speed again changes nothing";
    history.clearActions();
}

TEST_F(EditorPlayControlsTest, TheZoomListTurnsTheHoverPreviewOffAndClosingItTurnsItBackForClips)
{
    struct Case
    {
        const char* name;
        bool shown;
        bool playing;
        engine::QVSourcePtr selected;
        bool canPreview;
    };
    const auto text = engine::QVTextSource::create();
    text->setDuration(2);
    ASSERT_TRUE(project->addSourceOnTrack(text, 0, 2, engine::QVProject::QVSourceHandleTypeNone));
    views.trackView->setProject(project);
    const Case cases[] = {
        {"opened", true, false, nullptr, false},
        {"closed, nothing selected", false, false, nullptr, true},
        {"closed, a video selected", false, false, clip, true},
        {"closed, a text selected", false, false, text, false},
        {"closed while playing", false, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modes.setIsPlaying(c.playing);
        if (c.selected)
            views.trackView->selectSourceWithoutRespond(c.selected);
        else
            views.trackView->diselectAllViewsWithoutRespond();
        views.timeLineView->setCanPreview(!c.canPreview);
        controls.zoomListShown(c.shown);
        EXPECT_EQ(views.timeLineView->canPreview(), c.canPreview);
    }
}

TEST_F(EditorPlayControlsTest, TheBoardTakesTheWholeWindowClosesThePanelAndLeavingBringsItBackStillPlaying)
{
    music->parameter()->setVolume(0.3f);
    clip->parameter()->setVolume(0.6f);
    modes.setOperateType(EditorModes::ShapeTool);
    views.operatePlayToolView->play();
    ASSERT_TRUE(modes.isPlaying());
    canvas.log.clear();

    controls.fullScreen();
    EXPECT_TRUE(modes.isPreview());
    EXPECT_TRUE(views.playBoardView->needShow());
    EXPECT_EQ(canvas.widget->parentWidget(), views.playBoardView->playContentView());
    EXPECT_EQ(modes.operateType(), EditorModes::NoTool);
    EXPECT_FLOAT_EQ(views.playBoardView->volume(), 0.6f) << "the last clip visited gives the volume";
    ASSERT_FALSE(canvas.log.isEmpty());
    EXPECT_TRUE(canvas.log.first().endsWith(" 1.000")) << "the board fits the whole picture";

    controls.previewStatusChanged(false);
    EXPECT_FALSE(modes.isPreview());
    EXPECT_FALSE(views.playBoardView->needShow());
    EXPECT_EQ(canvas.widget->parentWidget(), views.editPlayView);
    EXPECT_EQ(modes.operateType(), EditorModes::ShapeTool) << "the panel open before comes back";
    EXPECT_FALSE(modes.isPlaying()) << "paused while the canvas moves back";
    EXPECT_TRUE(waitUntil([this] { return modes.isPlaying(); })) << "and playing again";
}

TEST_F(EditorPlayControlsTest, TheBoardsSoundAndMuteReachEveryClipAndSound)
{
    struct Case
    {
        const char* name;
        bool soundOn;
        bool toggled;
        float volume;
        bool muted;
    } cases[] = {
        {"muted", false, true, 0.0f, true},
        {"unmuted", true, true, 0.7f, false},
        {"slider moved", true, false, 0.4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int changes = editor.changes;
        controls.volumeChanged(c.soundOn, c.toggled, c.volume);
        for (const engine::QVSourcePtr& source : {clip, music}) {
            EXPECT_FLOAT_EQ(source->parameter()->volume(), c.volume);
            EXPECT_EQ(source->parameter()->isMute(), c.muted);
        }
        EXPECT_EQ(editor.changes, changes + 1) << "a change to save, with no undo step";
    }
}

TEST_F(EditorPlayControlsTest, TheBoardsPlayAndSeekDriveTheCanvas)
{
    controls.boardPlayStatusChanged(true);
    EXPECT_TRUE(modes.isPlaying());
    controls.boardPlayStatusChanged(true);
    EXPECT_EQ(canvas.log, QStringList{"play"}) << "pressing play while playing does nothing";
    controls.boardPlayStatusChanged(false);
    controls.boardPlayStatusChanged(false);
    EXPECT_EQ(canvas.log, (QStringList{"play", "pause"}));
    canvas.log.clear();
    canvas.time = 5;
    controls.seekTime(5.0f);
    EXPECT_EQ(canvas.log, (QStringList{"willSeek", "seek 5.000"})) << "forced and fast";
}

TEST_F(EditorPlayControlsTest, PauseRequestsStopPlaybackButAMusicListStopDoesNot)
{
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const platform::ObserverToken stop = center.addObserverForName(
        app::EditorNotices::kProjectStopPlayNoti, nullptr,
        [this](const platform::Notification& note) { controls.projectStopPlayNoti(note); });
    const platform::ObserverToken start = center.addObserverForName(
        app::EditorNotices::kProjectStartPlayNoti, nullptr,
        [this](const platform::Notification& note) { controls.projectStartPlayNoti(note); });
    const platform::ObserverToken musicList = center.addObserverForName(
        app::EditorNotices::kAudioPlayNotification, nullptr,
        [this](const platform::Notification& note) { controls.startPlayMusiclistFile(note); });
    int player = 0;
    struct Case
    {
        const char* name;
        QString notification;
        const void* object;
        bool playingAfter;
    } cases[] = {
        {"stop request", app::EditorNotices::kProjectStopPlayNoti, nullptr, false},
        {"the list stopped", app::EditorNotices::kAudioPlayNotification, nullptr, true},
        {"a music preview", app::EditorNotices::kAudioPlayNotification, &player, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.operatePlayToolView->play();
        center.postNotificationName(c.notification, c.object);
        EXPECT_EQ(modes.isPlaying(), c.playingAfter);
        EXPECT_EQ(views.operatePlayToolView->isPlaying(), c.playingAfter);
    }
    views.operatePlayToolView->pause();
    center.postNotificationName(app::EditorNotices::kProjectStartPlayNoti);
    EXPECT_TRUE(modes.isPlaying());
}
