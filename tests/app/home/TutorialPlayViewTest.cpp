#include "app/home/TutorialPlayView.h"
#include "platform/ui/PlayerPictureView.h"
#include "app/home/TutorialCloseAlertWindow.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiImages.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaPlayer.h"

#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/ToneAnalysis.h"
#include "support/Widgets.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

using platform::media::MediaPlayer;

constexpr double kTutorialClipSeconds = 3;

// Opens tutorial windows on movies made for the test and closes whatever is
// left of them afterwards.
class TutorialWindows
{
public:
    ~TutorialWindows()
    {
        for (const QPointer<TutorialPlayView>& window : m_windows) {
            if (window)
                window->closeAction();
            vdtest::waitDeleted(window);
        }
    }

    // A window whose movie has been opened (the player attached), or null.
    TutorialPlayView* openLoaded(const QString& path)
    {
        TutorialPlayView* window = open(QUrl::fromLocalFile(path));
        if (!vdtest::waitUntil([&] { return window->player() != nullptr; }, 10000))
            return nullptr;
        return window;
    }
    TutorialPlayView* open(const QUrl& url)
    {
        TutorialPlayView* window = TutorialPlayView::windowWithFile(url);
        m_windows.append(window);
        return window;
    }

private:
    QList<QPointer<TutorialPlayView>> m_windows;
};

bool tutorialIsPlaying(const TutorialPlayView* window)
{
    return window->player() && std::abs(window->player()->rate()) > 0.01;
}

QImage tutorialImage(const QString& name, const QWidget* shownIn)
{
    return UiImages::icon(name).pixmap(QSize(24, 24), shownIn->devicePixelRatioF()).toImage();
}

QImage tutorialButtonImage(const QPushButton* button)
{
    return button->icon().pixmap(QSize(24, 24), button->devicePixelRatioF()).toImage();
}

class TutorialPlayViewTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
    }

    // A movie with a 1 kHz tone, made once per case in the temporary home.
    QString clip(vdtest::MediaSpec spec = {})
    {
        if (spec.seconds == vdtest::MediaSpec{}.seconds)
            spec.seconds = kTutorialClipSeconds;
        if (!spec.audioFrequency)
            spec.audioFrequency = 1000;
        const QString path = home.filePath(QStringLiteral("tutorial-%1.mp4").arg(++m_clips));
        QString log;
        EXPECT_TRUE(vdtest::makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }

    TutorialWindows windows;

private:
    int m_clips = 0;
};

class TutorialSoundTest : public vdtest::SoundServerTest
{
};

} // namespace

TEST_F(TutorialPlayViewTest, DidPlayIsStoredAndSurvivesAFreshStore)
{
    EXPECT_FALSE(TutorialPlayView::didPlay());
    TutorialPlayView::setDidPlay(true);
    platform::UserDefaults::resetStandardUserDefaults();
    EXPECT_TRUE(TutorialPlayView::didPlay());
    EXPECT_TRUE(
        platform::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("kTutorialDidPlayKey")));
}

// A web address is assigned a moment later, so a request to show the window
// before then is ignored; the player opens only files, so the movie fails
// quietly: zero times and a free window size.
TEST_F(TutorialPlayViewTest, AWebAddressArrivesLaterAndFailsQuietly)
{
    const QUrl address(QStringLiteral("http://127.0.0.1:9/tutorial.mp4"));
    TutorialPlayView* window = windows.open(address);
    EXPECT_TRUE(window->fileURL().isEmpty());
    window->setVisible(true);
    EXPECT_FALSE(window->isVisible());

    ASSERT_TRUE(vdtest::waitUntil([&] { return window->player() != nullptr; }, 5000));
    EXPECT_EQ(window->fileURL(), address);
    EXPECT_EQ(window->player()->status(), MediaPlayer::Status::Failed);
    EXPECT_TRUE(window->videoSize().isEmpty());
    EXPECT_EQ(window->timeLineLbl()->text(), QStringLiteral("00:00:00/00:00:00"));
    EXPECT_EQ(window->fixSizeWithSize(QSize(123, 45)), QSize(123, 45));

    window->setVisible(true);
    EXPECT_TRUE(window->isVisible());
    window->setVisible(false);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TutorialPlayViewTest, AMovieSizesTheWindowToItsShapeInTheScreenCorner)
{
    TutorialPlayView* window =
        windows.open(QUrl::fromLocalFile(clip({.seconds = 1, .width = 1920, .height = 1080})));
    window->setVisible(true);
    EXPECT_TRUE(window->isVisible()) << "a file is there at once";
    EXPECT_EQ(window->timeLineLbl()->text(), QStringLiteral("--:--/--:--"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->player() != nullptr; }, 10000));
    EXPECT_EQ(window->timeLineLbl()->text(), QStringLiteral("00:00:00/00:00:01"));
    EXPECT_EQ(window->videoSize(), QSizeF(1920, 1080));
    const QRect visible = window->screen()->availableGeometry();
    ASSERT_GE(visible.width(), 800) << "the test screen is smaller than the window";
    EXPECT_EQ(window->size(), QSize(800, 450 + window->settingCV()->height()));
    // The window manager applies the move in its own time.
    vdtest::waitUntil([&] { return window->geometry().bottomRight() == visible.bottomRight(); }, 5000);
    EXPECT_EQ(window->geometry().right(), visible.right());
    EXPECT_EQ(window->geometry().bottom(), visible.bottom());
    EXPECT_EQ(window->playView()->pictureRect(), QRect(0, 0, 800, 450));

    ASSERT_TRUE(vdtest::showPassive(window));
    window->resize(680, 300);
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return window->size() == QSize(680, 382 + window->settingCV()->height());
    })) << "382.5 rounds to even";
}

// The title bar lies over the top of the picture and darkens it by half.
TEST_F(TutorialPlayViewTest, ThePictureShowsThroughTheTitleBar)
{
    TutorialPlayView* window = windows.openLoaded(clip({.width = 640, .height = 360}));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !std::isnan(window->playView()->displayedTime()); }));
    window->titleBar()->show();
    // Above the middle of the colour bars, clear of the moving parts.
    const QPoint under(window->width() * 3 / 7, TitleBar::kHeight / 2);
    const QColor dimmed = window->grab().toImage().pixelColor(under);
    window->titleBar()->hide();
    const QColor bare = window->grab().toImage().pixelColor(under);
    ASSERT_GT(std::max({bare.red(), bare.green(), bare.blue()}), 100) << "the picture is there";
    EXPECT_NEAR(dimmed.red(), bare.red() / 2, 8);
    EXPECT_NEAR(dimmed.green(), bare.green() / 2, 8);
    EXPECT_NEAR(dimmed.blue(), bare.blue() / 2, 8);
}

// Full screen takes the whole screen, free of the movie's shape, and the
// zoom button shows the way back; leaving it restores the shaped window.
TEST_F(TutorialPlayViewTest, TheZoomButtonEntersAndLeavesFullScreen)
{
    TutorialPlayView* window = windows.openLoaded(clip({.seconds = 1, .width = 640, .height = 360}));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    const QSize shaped = window->size();

    window->zoomBtn()->click();
    EXPECT_TRUE(window->isFullScreen());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->size() == window->screen()->geometry().size(); }));
    EXPECT_EQ(tutorialButtonImage(window->zoomBtn()),
              tutorialImage(QStringLiteral("edit_ic_zoom_small"), window));
    EXPECT_EQ(window->settingCV()->geometry().bottom(), window->height() - 1);

    window->zoomBtn()->click();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !window->isFullScreen() && window->size() == shaped; }));
    EXPECT_EQ(tutorialButtonImage(window->zoomBtn()),
              tutorialImage(QStringLiteral("edit_ic_zoom_full"), window));
}

TEST_F(TutorialPlayViewTest, PlayPausesAndRestartsOnlyWhenLessThanATenthIsLeft)
{
    TutorialPlayView* window = windows.openLoaded(clip());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->timeLineLbl()->text(), QStringLiteral("00:00:00/00:00:03"));
    EXPECT_EQ(tutorialButtonImage(window->playBtn()), tutorialImage(QStringLiteral("play_ic_play"), window));

    window->playAction();
    EXPECT_TRUE(tutorialIsPlaying(window));
    EXPECT_EQ(tutorialButtonImage(window->playBtn()), tutorialImage(QStringLiteral("play_ic_pause"), window));
    EXPECT_EQ(tutorialButtonImage(window->tb_playBtn()),
              tutorialImage(QStringLiteral("play_ic_pause"), window));
    window->playAction();
    EXPECT_FALSE(tutorialIsPlaying(window));
    EXPECT_EQ(tutorialButtonImage(window->playBtn()), tutorialImage(QStringLiteral("play_ic_play"), window));

    MediaPlayer* player = window->player();
    const double duration = player->duration();
    window->seekTime(duration - 0.05);
    ASSERT_TRUE(vdtest::waitUntil([&] { return player->currentTime() > duration - 0.1; }));
    window->playAction();
    EXPECT_TRUE(tutorialIsPlaying(window));
    EXPECT_TRUE(vdtest::waitUntil([&] { return player->currentTime() < 1; })) << "starts over";

    window->playAction();
    window->seekTime(duration - 0.5);
    ASSERT_TRUE(vdtest::waitUntil([&] { return std::abs(player->currentTime() - (duration - 0.5)) < 0.02; }));
    window->playAction();
    vdtest::spin(100);
    EXPECT_GE(player->currentTime(), duration - 0.5) << "resumes where it stood";
}

TEST_F(TutorialPlayViewTest, AutoPlayKeepsPlayingAndHidesTheCoverAfterOnePointSixSeconds)
{
    TutorialPlayView* window = windows.openLoaded(clip());
    ASSERT_TRUE(window);
    window->coverShow(true);
    window->playAction();
    QElapsedTimer clock;
    clock.start();
    window->autoPlay();
    EXPECT_TRUE(tutorialIsPlaying(window)) << "a playing player is left playing";
    EXPECT_FALSE(window->coverIV()->isHidden());
    // Read when the cover is first seen hidden, the clock is at or past the
    // moment it went, however late a loaded machine lets the test look; the
    // bound on the wait leaves such a machine room as well.
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->coverIV()->isHidden(); }, 4000));
    EXPECT_GE(clock.elapsed(), 1600) << "hidden too early";
    EXPECT_TRUE(tutorialIsPlaying(window));
}

TEST_F(TutorialPlayViewTest, CoverFollowsTheFirstPreferredLanguage)
{
    TutorialPlayView* window = windows.open(QUrl::fromLocalFile(home.filePath(QStringLiteral("none.mp4"))));
    const QLocale original;
    for (auto [language, image] : {std::pair{"zh_CN", "editVideoCut_cn.png"},
                                   {"zh_TW", "editVideoCut_cn.png"},
                                   {"en_US", "editVideoCut_en.png"},
                                   {"de_DE", "editVideoCut_en.png"}}) {
        SCOPED_TRACE(language);
        QLocale::setDefault(QLocale(QString::fromLatin1(language)));
        EXPECT_EQ(TutorialPlayView::isCurrentLanguageChinese(), QByteArray(language).startsWith("zh"));
        window->coverShow(true);
        const QLabel* cover = window->coverIV();
        EXPECT_EQ(cover->pixmap().toImage(),
                  UiImages::pixmap(QString::fromLatin1(image), cover->size(), window->devicePixelRatioF())
                      .toImage());
    }
    QLocale::setDefault(original);
    window->coverShow(false);
    EXPECT_TRUE(window->coverIV()->isHidden());
}

// The window's close control asks first: Cancel keeps the window open and
// paused, Close hides and releases it; closeAction asks nothing.
TEST_F(TutorialPlayViewTest, TheCloseControlAsksAndOnlyCloseEndsTheWindow)
{
    QPointer<TutorialPlayView> window = windows.openLoaded(clip());
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    window->playAction();

    const QList<QToolButton*> titleButtons = window->titleBar()->findChildren<QToolButton*>();
    ASSERT_EQ(titleButtons.size(), 2);
    QToolButton* closeControl = titleButtons.last();
    closeControl->click();
    QPointer<TutorialCloseAlertWindow> alert = window->closeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(WindowPresentation::attachedSheet(window), alert.data());
    EXPECT_FALSE(tutorialIsPlaying(window));

    vdtest::click(alert->cancelBtn());
    EXPECT_TRUE(vdtest::waitDeleted(alert));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(tutorialIsPlaying(window));

    closeControl->click();
    alert = window->closeAlert();
    ASSERT_TRUE(alert);
    vdtest::click(alert->closeBtn());
    EXPECT_TRUE(vdtest::waitDeleted(window));
}

TEST_F(TutorialPlayViewTest, CloseActionClosesWithoutASheet)
{
    QPointer<TutorialPlayView> window = windows.openLoaded(clip());
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    window->playAction();
    window->closeAction();
    EXPECT_EQ(WindowPresentation::attachedSheet(window), nullptr);
    EXPECT_TRUE(vdtest::waitDeleted(window));
}

TEST_F(TutorialPlayViewTest, OnlyTheEndOfItsOwnMovieStopsIt)
{
    const QString path = clip();
    TutorialPlayView* window = windows.openLoaded(path);
    ASSERT_TRUE(window);
    window->playAction();
    MediaPlayer other(path);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        MediaPlayer::kDidPlayToEndTimeNotification, &other);
    EXPECT_TRUE(tutorialIsPlaying(window));

    window->seekTime(window->player()->duration() - 0.3);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !tutorialIsPlaying(window); }, 10000))
        << "its own end stops it";
    EXPECT_EQ(tutorialButtonImage(window->playBtn()), tutorialImage(QStringLiteral("play_ic_play"), window));
}

TEST_F(TutorialPlayViewTest, TheTouchBarSliderSeeksOnlyWhilePaused)
{
    TutorialPlayView* window = windows.openLoaded(clip());
    ASSERT_TRUE(window);
    const QList<platform::TouchBarItem*> items = window->touchBar().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->identifier(), TutorialPlayView::kMenuItemIdentifier);
    EXPECT_EQ(items[1]->identifier(), TutorialPlayView::kProgressItemIdentifier);
    EXPECT_EQ(window->touchBar().itemForIdentifier(QStringLiteral("com.vidlark.other")), nullptr);
    QSlider* slider = window->progressSlider();
    ASSERT_TRUE(slider);

    window->playAction();
    EXPECT_FALSE(slider->isEnabled());
    window->playAction();
    EXPECT_TRUE(slider->isEnabled());

    slider->setValue(50);
    window->progressChanged(slider);
    const double middle = window->player()->duration() / 2;
    EXPECT_TRUE(vdtest::waitUntil([&] { return std::abs(window->player()->currentTime() - middle) < 0.01; }));
    EXPECT_FALSE(tutorialIsPlaying(window));
    EXPECT_FALSE(window->isDraging());
    EXPECT_TRUE(window->tlTimeBoxView()->isHidden());

    ASSERT_TRUE(window->touchBar().itemForIdentifier(TutorialPlayView::kVolumeItemIdentifier));
    window->volumeSlider()->setValue(40);
    window->volumeChanged(window->volumeSlider());
    EXPECT_FLOAT_EQ(window->volumeBtn()->volume(), 0.4f);
}

// A drag with the real pointer over the time line: it grows under the
// pointer, seeks to where the pointer is let go (within 0.01 s) and plays
// on afterwards only if it played before.
TEST_F(TutorialPlayViewTest, DraggingTheTimeLineSeeksAndResumesOnlyIfPlaying)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs XTEST";
    TutorialPlayView* window = windows.openLoaded(clip({.seconds = 4}));
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::showPassive(window));
    window->raise();
    MediaPlayer* player = window->player();
    const double duration = player->duration();

    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        if (playing != tutorialIsPlaying(window))
            window->playAction();
        QWidget* bar = window->timeLineView();
        const QPoint barLeft = window->mapToGlobal(QPoint(window->width() / 5, 0));
        const auto barY = [&] {
            return bar->mapToGlobal(bar->rect().center()).y();
        };
        vdtest::SyntheticInput::moveTo(QPoint(barLeft.x(), barY()));
        ASSERT_TRUE(vdtest::waitUntil([&] { return bar->height() == 10; }))
            << "the bar grows under the pointer";
        EXPECT_TRUE(window->timeLineSlider()->isVisible());
        EXPECT_FALSE(window->titleBar()->isHidden());

        const QPoint from(barLeft.x(), barY());
        vdtest::SyntheticInput::press();
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->isDraging(); }));
        EXPECT_FALSE(tutorialIsPlaying(window)) << "paused while seeking";
        EXPECT_TRUE(window->tlTimeBoxView()->isVisible());
        const int toX = window->mapToGlobal(QPoint(window->width() * 3 / 5, 0)).x();
        for (int step = 1; step <= 4; ++step)
            vdtest::SyntheticInput::moveTo(QPoint(from.x() + (toX - from.x()) * step / 4, from.y()));
        vdtest::SyntheticInput::release();
        ASSERT_TRUE(vdtest::waitUntil([&] { return !window->isDraging(); }));

        EXPECT_NEAR(window->dragDuration(), duration * 0.6, duration / window->width() * 2);
        EXPECT_EQ(tutorialIsPlaying(window), playing);
        if (playing) {
            EXPECT_TRUE(vdtest::waitUntil([&] { return player->currentTime() > window->dragDuration(); }));
            EXPECT_LT(player->currentTime(), window->dragDuration() + 0.5);
        } else {
            EXPECT_TRUE(vdtest::waitUntil(
                [&] { return std::abs(player->currentTime() - window->dragDuration()) <= 0.01; }));
        }
        EXPECT_TRUE(window->tlTimeBoxView()->isHidden());
    }

    // Out of the window the title bar and the time line go.
    const QRect screen = window->screen()->geometry();
    for (const QPoint corner :
         {screen.topLeft(), screen.bottomRight(), screen.topRight(), screen.bottomLeft()}) {
        if (!window->frameGeometry().contains(corner)) {
            vdtest::SyntheticInput::moveTo(corner);
            break;
        }
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->titleBar()->isHidden(); }));
    EXPECT_TRUE(window->timeLineCV()->isHidden());
    vdtest::SyntheticInput::moveTo(window->geometry().center());
    EXPECT_TRUE(vdtest::waitUntil([&] { return !window->titleBar()->isHidden(); }));
    EXPECT_FALSE(window->timeLineCV()->isHidden());
}

TEST_F(TutorialSoundTest, PlaysTheMoviesToneOnTheSpeakers)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const QString path = home.filePath(QStringLiteral("tone.mp4"));
    QString log;
    ASSERT_TRUE(vdtest::makeMedia(path, {.seconds = 3, .audioFrequency = 1000}, &log)) << log.toStdString();
    TutorialWindows windows;
    TutorialPlayView* window = windows.openLoaded(path);
    ASSERT_TRUE(window);

    vdtest::OutputRecording monitor(kSpeakers);
    ASSERT_TRUE(monitor.start());
    window->playAction();
    // A fresh stream takes a moment to start: wait for a second of the movie.
    EXPECT_TRUE(vdtest::waitUntil(
        [&] { return window->player()->currentTime() > 1.2 && monitor.frames() > 44100; }, 8000));
    window->playAction();
    monitor.stop();

    const std::vector<float> tone = vdtest::ToneAnalysis::longestSoundingRun(monitor.samples(), 2);
    ASSERT_GT(tone.size(), 2u * 44100 / 2) << "at least half a second of sound";
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(tone, 2, 44100), 1000.0, 10.0);
    EXPECT_GT(vdtest::ToneAnalysis::rms(tone, 2), 0.05);
}

} // namespace app
