#include "app/library/PlayWindow.h"
#include "app/library/PlayWindow_Pro.h"
#include "app/library/PlayerOpener.h"
#include "app/library/PlayerWindowBase.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/PlayerTimeLine.h"
#include "app/ui/TitleBar.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/views/QVPlayerView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaPlayer.h"

#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/TempHome.h"
#include "support/ToneAnalysis.h"
#include "support/Widgets.h"
#include "tests/app/library/PlayerFixture.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

using platform::media::MediaPlayer;

using vdtest::closeAllPlayers;

class PlayerWindowTest : public vdtest::PlayerTest
{
protected:
    PlayerWindowTest() { defaultMedia = {.seconds = 3, .audioFrequency = 1000}; }

    static bool playing(const PlayWindow* window)
    {
        return window->player() && std::abs(window->player()->rate()) > 0.01;
    }
    static QString badge(const PlayerWindowBase* window)
    {
        const QLabel* shown = !window->outlets().prePlayLbl->isHidden() ? window->outlets().prePlayLbl
                              : !window->outlets().reseveLbl->isHidden() ? window->outlets().reseveLbl
                                                                         : nullptr;
        return shown ? shown->text() : QStringLiteral("<hidden>");
    }
};

class PlayerSoundTest : public vdtest::SoundServerTest
{
protected:
    void TearDown() override
    {
        closeAllPlayers();
        vdtest::SoundServerTest::TearDown();
    }
};

} // namespace

TEST_F(PlayerWindowTest, TheOpenerPicksThePlayerByWhatThePlatformReads)
{
    struct Case
    {
        const char* name;
        vdtest::MediaSpec spec;
        PlayerKind kind;
    };
    const Case cases[] = {
        {"clip.mp4", {.seconds = 2}, PlayerKind::Platform},
        {"CLIP.MOV", {.seconds = 2}, PlayerKind::Platform},
        {"clip.avi", {.seconds = 2}, PlayerKind::Engine},
        {"tone.m4a", {.seconds = 2, .audioFrequency = 440, .video = false}, PlayerKind::Sound},
        {"tone.mp3", {.seconds = 2, .audioFrequency = 440, .video = false}, PlayerKind::Sound},
        {"tone.mp4", {.seconds = 2, .audioFrequency = 440, .video = false}, PlayerKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playerKindForFile(media(c.name, c.spec)), c.kind);
    }
    EXPECT_EQ(playerKindForFile(home.filePath("missing.mkv")), PlayerKind::Engine);
    EXPECT_EQ(playerWindowWithFile(home.filePath("tone.mp4")), nullptr);
    EXPECT_FALSE(PlayerWindowBase::hasPlayWindow());
}

TEST_F(PlayerWindowTest, AnOpenedMovieShowsInItsPlayerAndPlaysASecondLater)
{
    const QString mp4 = media("a.mp4");
    const QString avi = media("b.avi", {.seconds = 3});
    int statusPosts = 0;
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserverForName(
        PlayerWindowBase::kPlayWindowStatueUpdateNotificationKey, nullptr, [&](const auto&) { ++statusPosts; });

    auto* first = qobject_cast<PlayWindow*>(openPlayerForFile(mp4));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->titleLbl()->text(), QStringLiteral("a.mp4"));
    EXPECT_EQ(first->outlets().timeLineLbl->text(), QStringLiteral("00:00:00/00:00:03"));
    EXPECT_FALSE(playing(first)) << "not before the second has passed";
    EXPECT_TRUE(vdtest::waitUntil([&] { return playing(first); }, 10000));
    EXPECT_TRUE(vdtest::waitUntil([&] { return first->player()->currentTime() > 0.3; }, 10000));

    auto* second = qobject_cast<PlayWindow_Pro*>(openPlayerForFile(avi));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(vdtest::waitUntil([&] { return second->playView()->isPlaying(); }, 10000));
    EXPECT_EQ(PlayWindow::cacheFiles(), QStringList({avi, mp4}));
    EXPECT_EQ(statusPosts, 2);

    QPointer<PlayerWindowBase> gone(first);
    first->close();
    EXPECT_TRUE(vdtest::waitDeleted(gone));
    EXPECT_TRUE(PlayerWindowBase::hasPlayWindow()) << "the engine's player is still open";
    second->close();
    EXPECT_FALSE(PlayerWindowBase::hasPlayWindow());
    EXPECT_EQ(statusPosts, 4);
}

TEST_F(PlayerWindowTest, FastForwardAndReverseStepThroughTheSpeedsWithTheirBadges)
{
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(media("a.mp4")));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rate(), 1) << "before playing";

    window->reservePlayAction();
    EXPECT_EQ(window->rate(), -1);
    EXPECT_GT(window->player()->currentTime(), 2.9) << "reverse at the start jumps to the end";
    EXPECT_EQ(badge(window), QString());

    ASSERT_TRUE(vdtest::waitUntil([&] { return playing(window); }));
    const float backward[] = {-2, -4, -1};
    for (float expected : backward) {
        window->reservePlayAction();
        EXPECT_EQ(window->rate(), expected);
        EXPECT_EQ(badge(window), expected == -1 ? QString() : QStringLiteral("%1x").arg(int(-expected)));
        vdtest::spin(60);
    }

    window->playAction();
    ASSERT_FALSE(playing(window));
    window->seekTime(1);
    window->prePlayAction();
    EXPECT_EQ(window->rate(), 2) << "stopped, fast forward starts at 2";
    vdtest::spin(60);
    const float forward[] = {4, 1, 2};
    for (float expected : forward) {
        window->prePlayAction();
        EXPECT_EQ(window->rate(), expected);
        EXPECT_EQ(badge(window), expected == 1 ? QString() : QStringLiteral("%1x").arg(int(expected)));
        vdtest::spin(60);
    }
    EXPECT_TRUE(playing(window));
    EXPECT_TRUE(vdtest::waitUntil([&] { return badge(window) == QStringLiteral("<hidden>"); }, 10000))
        << "the badge leaves 2 s after the last change";

    window->prePlayAction();
    window->playAction();
    EXPECT_EQ(badge(window), QStringLiteral("<hidden>")) << "play hides it at once";
}

TEST_F(PlayerWindowTest, PlayNearTheEndStartsOverAndOnlyItsOwnEndStopsIt)
{
    const QString path = media("a.mp4");
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(path));
    ASSERT_TRUE(window);
    MediaPlayer* player = window->player();
    window->seekTime(player->duration() - 0.05);
    ASSERT_TRUE(vdtest::waitUntil([&] { return player->currentTime() > player->duration() - 0.1; }));
    window->playAction();
    EXPECT_TRUE(playing(window));
    EXPECT_TRUE(vdtest::waitUntil([&] { return player->currentTime() < 1; })) << "replays from the start";

    MediaPlayer other(path);
    platform::NotificationCenter::defaultCenter().postNotificationName(MediaPlayer::kDidPlayToEndTimeNotification,
                                                                      &other);
    EXPECT_TRUE(playing(window)) << "another player's end";
    window->seekTime(player->duration() - 0.3);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !playing(window); }, 10000)) << "its own end";
}

TEST_F(PlayerWindowTest, ASeparateSoundFileFollowsThePictureWhenItOpens)
{
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(media("silent.mp4", {.seconds = 3})));
    ASSERT_TRUE(window);
    const QString broken = home.filePath("broken.m4a");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no sound here");
    file.close();
    window->setAudioURL(QUrl::fromLocalFile(broken));
    EXPECT_EQ(window->audioPlayer(), nullptr) << "the picture plays alone";

    window->setAudioURL(QUrl::fromLocalFile(media("voice.m4a", {.seconds = 3, .audioFrequency = 440, .video = false})));
    MediaPlayer* audio = window->audioPlayer();
    ASSERT_TRUE(audio);
    window->seekTime(1);
    EXPECT_TRUE(vdtest::waitUntil([&] { return std::abs(audio->currentTime() - 1) < 0.05; })) << "seeks follow";
    window->playAction();
    EXPECT_GT(audio->rate(), 0);
    window->playAction();
    EXPECT_EQ(audio->rate(), 0) << "and so do pauses";
}

TEST_F(PlayerWindowTest, TheWindowFollowsThePicturesShapeWithinItsLimits)
{
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(media("wide.mp4", {.seconds = 2, .width = 640, .height = 360})));
    ASSERT_TRUE(window);
    const int strip = window->outlets().settingCV->height();
    const QSize visible = window->screen()->availableGeometry().size();
    struct Case
    {
        QSize requested;
        QSize expected;
    };
    const Case cases[] = {
        {{1280, 100}, {1280, 720 + strip}},  // the height follows the width
        {{100, 100}, {660, 371 + strip}},    // never narrower than 660
        {{100000, 900}, {visible.width(), std::min(visible.height(), int(std::nearbyint(visible.width() * 9.0 / 16)) + strip)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->fixSizeWithSize(c.requested), c.expected) << c.requested.width();
    EXPECT_EQ(window->size(), window->fixSizeWithSize(window->size())) << "placed by the same rule";
    EXPECT_EQ(window->y(), window->screen()->availableGeometry().y()) << "top edge at the top";
}

TEST_F(PlayerWindowTest, ScrubbingMovesTheKnobAndKeepsTheBubbleInside)
{
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(media("a.mp4")));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    const PlayerOutlets& o = window->outlets();
    const int w = window->width();
    const int barY = o.timeLineView->mapTo(window, QPoint(0, o.timeLineView->height() / 2)).y();

    vdtest::press(window, QPoint(window->width() / 2, 5));
    EXPECT_FALSE(window->isDraging()) << "a press off the time line does nothing";

    window->playAction();
    vdtest::press(window, QPoint(0, barY));
    EXPECT_TRUE(window->isDraging());
    EXPECT_FALSE(playing(window)) << "scrubbing pauses";
    EXPECT_TRUE(o.tlTimeBoxView->isVisible());
    EXPECT_EQ(o.tlTimeBoxView->x(), 0);
    EXPECT_EQ(o.timeLineProgressView->width(), 10);

    vdtest::move(window, QPoint(w - 1, barY));
    EXPECT_NEAR(window->dragDuration(), 3.0 * (w - 1) / w, 1e-3);
    EXPECT_EQ(o.tlTimeBoxView->x(), w - o.tlTimeBoxView->width()) << "the bubble stays inside";
    EXPECT_EQ(o.timeLineLbl->text(), QStringLiteral("00:00:02/00:00:03"));

    vdtest::move(window, QPoint(w / 2, barY));
    EXPECT_NEAR(o.timeLineCV->mapTo(window, o.timeLineSlider->geometry().center()).x(), w / 2 + 10, 2);
    vdtest::release(window, QPoint(w / 2, barY));
    EXPECT_FALSE(window->isDraging());
    EXPECT_FALSE(o.tlTimeBoxView->isVisible());
    EXPECT_TRUE(playing(window)) << "playback resumes";
    EXPECT_NEAR(window->player()->currentTime(), 1.5, 0.2);
}

TEST_F(PlayerWindowTest, TheTitleAndTheTimeLineShowOnlyWhileThePointerIsOver)
{
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(media("a.mp4")));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    const PlayerOutlets& o = window->outlets();
    const QRect frame = window->geometry();

    QCursor::setPos(frame.center());
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->titleBar()->isVisible() && o.timeLineCV->isVisible(); }));
    EXPECT_EQ(o.timeLineView->height(), 6);
    QCursor::setPos(o.timeLineCV->mapToGlobal(o.timeLineCV->rect().center()));
    EXPECT_TRUE(vdtest::waitUntil([&] { return o.timeLineView->height() == 10; })) << "the bar grows under the pointer";
    EXPECT_TRUE(o.timeLineSlider->isVisible());

    const QRect screen = window->screen()->geometry();
    QCursor::setPos(frame.bottom() + 20 < screen.bottom() ? QPoint(frame.center().x(), frame.bottom() + 20)
                                                          : QPoint(frame.right() + 20, frame.center().y()));
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->titleBar()->isHidden() && o.timeLineCV->isHidden(); }));

    window->setIsProcessGif(true);
    EXPECT_TRUE(window->titleBar()->isVisible()) << "shown while a GIF is made";
}

TEST_F(PlayerWindowTest, ADamagedFileGivesTheAlertAndItsWindowClosesAfterIt)
{
    const QString broken = home.filePath("broken.mp4");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString tooShort = media("short.mp4", {.seconds = 0.5});

    for (const QString& path : {broken, tooShort}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(PlayWindow::windowWithFile(QUrl::fromLocalFile(path)), nullptr);
        ASSERT_EQ(PlayerWindowBase::openPlayers().size(), 1) << "listed until it closes";
        PlayerWindowBase* window = PlayerWindowBase::openPlayers().first();
        window->setVisible(true);
        EXPECT_FALSE(window->isVisible()) << "a window without a file never shows";
        auto* alert = qobject_cast<FileNotFoundWindow*>(window->damagedAlert());
        ASSERT_TRUE(alert);
        QPointer<PlayerWindowBase> guard(window);
        alert->otherBtnClicked();
        EXPECT_TRUE(vdtest::waitDeleted(guard, 2000));
        EXPECT_FALSE(PlayerWindowBase::hasPlayWindow());
    }
}

TEST_F(PlayerWindowTest, TheEnginePlayerLetsGoOfADamagedFileAtOnce)
{
    const QString broken = home.filePath("broken.avi");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    int statusPosts = 0;
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserverForName(
        PlayerWindowBase::kPlayWindowStatueUpdateNotificationKey, nullptr, [&](const auto&) { ++statusPosts; });

    // An alert an earlier test left open is not this one.
    QList<QWidget*> shownBefore;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<FileNotFoundWindow*>(widget) && widget->isVisible())
            shownBefore << widget;
    }
    EXPECT_EQ(PlayWindow_Pro::windowWithFile(QUrl::fromLocalFile(broken)), nullptr);
    EXPECT_FALSE(PlayerWindowBase::hasPlayWindow()) << "no longer listed";
    EXPECT_EQ(statusPosts, 2) << "listed, then gone";
    FileNotFoundWindow* alert = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<FileNotFoundWindow*>(widget);
            shown && shown->isVisible() && !shownBefore.contains(shown))
            alert = shown;
    }
    ASSERT_TRUE(alert) << "the damaged-file alert";
    alert->otherBtnClicked();
    EXPECT_TRUE(vdtest::waitUntil([&] { return statusPosts == 3; }, 10000)) << "the window closes after the alert";
}

TEST_F(PlayerWindowTest, TheEnginePlayerHasTwoForwardSpeedsAndOneBackward)
{
    PlayWindow_Pro* window = PlayWindow_Pro::windowWithFile(QUrl::fromLocalFile(media("a.avi", {.seconds = 3})));
    ASSERT_TRUE(window);
    engine::QVPlayerView* view = window->playView();
    EXPECT_EQ(window->videoSize(), QSizeF(320, 240));
    EXPECT_EQ(window->titleLbl()->text(), QStringLiteral("a.avi"));
    const QRect visible = window->screen()->availableGeometry();
    EXPECT_NEAR(window->geometry().center().y(), visible.center().y(), 1) << "centred on the screen";

    window->reservePlayAction();
    EXPECT_EQ(window->rate(), -1);
    EXPECT_TRUE(view->isRewind());
    EXPECT_EQ(view->speed(), 1);
    EXPECT_EQ(badge(window), QString());
    window->reservePlayAction();
    EXPECT_EQ(window->rate(), -1) << "there is no faster reverse";

    // From playing backward the first press plays forward at 1.
    const float forward[] = {1, 2, 1, 2};
    for (float expected : forward) {
        window->prePlayAction();
        EXPECT_EQ(window->rate(), expected);
        EXPECT_EQ(view->speed(), expected);
        EXPECT_FALSE(view->isRewind());
        EXPECT_EQ(badge(window), expected == 1 ? QString() : QStringLiteral("2x"));
    }
    EXPECT_TRUE(view->isPlaying());
    EXPECT_TRUE(vdtest::waitUntil([&] { return !view->isPlaying(); }, 10000)) << "stops at the end";
    EXPECT_TRUE(vdtest::waitUntil([&] { return view->currentTime() < 0.1; }, 10000)) << "and goes back to 0";
}

TEST_F(PlayerWindowTest, TheEnginePlayerResumesAMomentAfterTheKnobIsLetGo)
{
    PlayWindow_Pro* window = PlayWindow_Pro::windowWithFile(QUrl::fromLocalFile(media("a.avi", {.seconds = 3})));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    engine::QVPlayerView* view = window->playView();
    const PlayerOutlets& o = window->outlets();
    const int barY = o.timeLineView->mapTo(window, QPoint(0, o.timeLineView->height() / 2)).y();

    window->playAction();
    ASSERT_TRUE(view->isPlaying());
    vdtest::press(window, QPoint(window->width() / 4, barY));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(window->isDraging());
    vdtest::move(window, QPoint(window->width() / 2, barY));
    vdtest::release(window, QPoint(window->width() / 2, barY));
    EXPECT_FALSE(window->isDraging());
    EXPECT_FALSE(view->isPlaying()) << "not at once";
    EXPECT_TRUE(vdtest::waitUntil([&] { return view->isPlaying(); }, 10000)) << "0.3 s later";
    EXPECT_GE(view->currentTime(), 1.4) << "from where the knob was let go";
}

TEST_F(PlayerWindowTest, OnlyTheEnginePlayerShowsTotalsBeyondAThousandHours)
{
    EXPECT_EQ(PlayerTimeLine::timeTexts(3600001, 1).timeLine, QStringLiteral("00:00:01/00:00:00"));
    EXPECT_EQ(PlayerTimeLine::unlimitedTimeTexts(3600001, 1).timeLine, QStringLiteral("00:00:01/1000:00:01"));
    EXPECT_EQ(PlayerTimeLine::unlimitedTimeTexts(-3, 1).timeLine, QStringLiteral("00:00:01/00:00:00"));
}

TEST_F(PlayerWindowTest, BothPlayersShowTheMoviesPictureUnderTheirControls)
{
    const QString paths[] = {media("a.mp4"), media("b.avi", {.seconds = 3})};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        PlayerWindowBase* window = openPlayerForFile(path);
        ASSERT_TRUE(window);
        EXPECT_TRUE(vdtest::waitUntil(
            [&] {
                const QImage picture = window->outlets().playView->grab().toImage();
                // The test pattern is colourful where an empty view is one dark colour.
                const QPoint centre = picture.rect().center();
                const QColor colour = picture.pixelColor(centre.x() / 2, centre.y());
                return colour.saturation() > 100 && colour.value() > 100;
            },
            10000));
        window->close();
    }
}

TEST_F(PlayerWindowTest, TheTouchBarNamesItsItemsPerPlayerAndSeeksWhilePaused)
{
    struct Case
    {
        const char* file;
        QString prefix;
    };
    const Case cases[] = {{"a.mp4", "com.vidlark.screen.play"}, {"b.avi", "com.vidlark.screen.play.pro"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PlayerWindowBase* window = playerWindowWithFile(media(c.file, {.seconds = 3}));
        ASSERT_TRUE(window);
        platform::TouchBar& bar = window->touchBar();
        EXPECT_EQ(bar.defaultItemIdentifiers(), QStringList({c.prefix + ".menu", c.prefix + ".progress"}));
        EXPECT_TRUE(window->makeItemForIdentifier(bar, c.prefix + ".volume"));
        EXPECT_FALSE(window->makeItemForIdentifier(bar, "com.vidlark.other"));
        ASSERT_TRUE(window->makeItemForIdentifier(bar, c.prefix + ".progress"));
        QSlider* slider = window->progressSlider();
        ASSERT_TRUE(slider);
        EXPECT_TRUE(slider->isEnabled());

        slider->setValue(50);
        window->progressChanged(slider);
        EXPECT_FALSE(window->isDraging());
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->tb_timeLineLbl()->text() == "00:00:01/00:00:03"; }))
            << window->tb_timeLineLbl()->text().toStdString();
        window->playAction();
        EXPECT_TRUE(vdtest::waitUntil([&] { return !slider->isEnabled(); })) << "disabled while playing";
        window->close();
    }
}

TEST_F(PlayerWindowTest, WhileAGifIsMadeTheSpeedsAndTheTimeLineRest)
{
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(media("a.mp4")));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    window->seekTime(1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->player()->currentTime() > 0.9; }));
    window->updateTimeLine();
    EXPECT_TRUE(window->outlets().prePlayBtn->isEnabled());
    EXPECT_TRUE(window->outlets().reseveBtn->isEnabled());

    window->setIsProcessGif(true);
    EXPECT_FALSE(window->outlets().prePlayBtn->isEnabled());
    EXPECT_FALSE(window->outlets().reseveBtn->isEnabled());
    window->prePlayAction();
    EXPECT_EQ(window->rate(), 1) << "no speed change";
    const PlayerOutlets& o = window->outlets();
    vdtest::press(window, QPoint(10, o.timeLineView->mapTo(window, QPoint(0, o.timeLineView->height() / 2)).y()));
    EXPECT_FALSE(window->isDraging()) << "no scrubbing";
    vdtest::release(window, QPoint(10, 10));
}

TEST_F(PlayerSoundTest, TheMoviesSoundReachesTheSpeakers)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const QString path = home.filePath(QStringLiteral("tone.mp4"));
    QString log;
    ASSERT_TRUE(vdtest::makeMedia(path, {.seconds = 3, .audioFrequency = 1000}, &log)) << log.toStdString();
    PlayWindow* window = PlayWindow::windowWithFile(QUrl::fromLocalFile(path));
    ASSERT_TRUE(window);

    vdtest::OutputRecording monitor(kSpeakers);
    ASSERT_TRUE(monitor.start());
    window->playAction();
    EXPECT_TRUE(vdtest::waitUntil(
        [&] { return window->player()->currentTime() > 1.2 && monitor.frames() > 44100; }, 8000));
    window->playAction();
    monitor.stop();

    const std::vector<float> tone = vdtest::ToneAnalysis::longestSoundingRun(monitor.samples(), 2);
    ASSERT_GT(tone.size(), 2u * 44100 / 2) << "at least half a second of sound";
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(tone, 2, 44100), 1000.0, 10.0);
}

} // namespace app
