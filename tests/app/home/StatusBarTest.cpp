#include "app/home/SNStatusBar.h"

#include "support/QtPrinters.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(SNStatusBar, IsTheRecordersStatusItem)
{
    SNStatusBar* bar = SNStatusBar::statusBar();
    EXPECT_EQ(SNStatusBar::statusBar(), bar);
    EXPECT_EQ(RecorderSurroundings::statusItem(), bar);
    EXPECT_TRUE(bar->moveViewFrame().isEmpty());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_NE(bar->mainItem(), nullptr);
        return;
    }
    // Without a tray (the test display has none): no icon, and the item
    // counts as sitting at the main display's top-right corner.
    EXPECT_EQ(bar->mainItem(), nullptr);
    const QRect main = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(bar->mainItemOrigin(), QPointF(main.x() + main.width(), main.y()));
}

TEST(SNStatusBar, ScreenTimeShowsHoursMinutesAndSeconds)
{
    SNStatusBar* bar = SNStatusBar::statusBar();
    struct Case
    {
        quint64 seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3725, "01:02:05"},
                          Case{360000, "100:00:00"}}) {
        bar->updateRecordTime(c.seconds, 1);
        EXPECT_EQ(bar->screenRecordTimeText(), QString::fromLatin1(c.text));
    }
    // Other kinds of recording leave the screen time alone.
    bar->updateRecordTime(42, 2);
    EXPECT_EQ(bar->screenRecordTimeText(), QStringLiteral("100:00:00"));
}

TEST(SNStatusBar, KeepsTheRecordingFlags)
{
    SNStatusBar* bar = SNStatusBar::statusBar();
    // The screen recording flag holds only while the screen bit is set.
    bar->setRecordtype(1);
    bar->setScreenRecording(true);
    bar->setScreenPausing(true);
    bar->setEnabled(false);
    bar->setIsTimerView(true);
    EXPECT_TRUE(bar->isScreenRecording());
    EXPECT_TRUE(bar->isScreenPausing());
    EXPECT_EQ(bar->pauseMenuTitle(), QStringLiteral("Resume Dedudo Recording"));
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_TRUE(bar->isTimerView());

    bar->setScreenRecording(false);
    bar->setScreenPausing(false);
    bar->setEnabled(true);
    bar->setIsTimerView(false);
    EXPECT_FALSE(bar->isScreenRecording());
    EXPECT_FALSE(bar->isScreenPausing());
    EXPECT_EQ(bar->pauseMenuTitle(), QStringLiteral("Pause Dedudo Recording"));
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_FALSE(bar->isTimerView());

    bar->setScreenRecording(true);
    bar->setScreenPausing(true);
    bar->setRecordtype(0);
    EXPECT_FALSE(bar->isScreenRecording());
    EXPECT_FALSE(bar->isScreenPausing());
}

} // namespace

} // namespace app
