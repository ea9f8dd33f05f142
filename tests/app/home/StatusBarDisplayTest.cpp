#include "app/home/StatusBarFixture.h"

#include "app/home/GeneralSettingWindow.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/UiImages.h"
#include "platform/display/HotKeys.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/NotificationCenter.h"

#include "support/ChildTestRun.h"
#include "support/QtPrinters.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QToolButton>

namespace app {

namespace {

QStringList runningMenuTitles(QMenu* menu)
{
    QStringList titles;
    for (const QAction* item : menu->actions().mid(0, 4))
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
}

using StatusBarDisplay = StatusBarFixture;

TEST_F(StatusBarDisplay, RunningRecordingsHeadTheMenuWithTheirTimes)
{
    bar->setRecordtype(2);
    bar->updateRecordTime(65, 2);
    bar->setRecordtype(10);
    EXPECT_EQ(runningMenuTitles(bar->menu()),
              (QStringList{"Camera Recording(00:01:05)", "Audio Recording(00:00:00)", "-", "New Dedudo Recording"}));

    bar->updateRecordTime(3725, 8);
    EXPECT_EQ(bar->audioRecordingItem()->text(), QStringLiteral("Audio Recording(01:02:05)"));
    EXPECT_EQ(bar->menu()->actions().value(1), bar->audioRecordingItem());

    bar->updateRecordTime(7, 4);
    EXPECT_EQ(bar->iOSRecordingItem()->text(), QStringLiteral("iOS Device Recording(00:00:07)"));
    bar->setIOSDeviceName(QStringLiteral("Phone"));
    bar->updateRecordTime(7, 4);
    EXPECT_EQ(bar->iOSRecordingItem()->text(), QStringLiteral("Phone Recording(00:00:07)"));
    bar->setRecordtype(14);
    EXPECT_EQ(runningMenuTitles(bar->menu()),
              (QStringList{"Camera Recording(00:01:05)", "Phone Recording(00:00:00)", "Audio Recording(01:02:05)",
                           "-"}));

    bar->setRecordtype(0);
    EXPECT_EQ(bar->menu()->actions().value(0)->text(), QStringLiteral("New Dedudo Recording"));
    EXPECT_FALSE(bar->menu()->actions().contains(bar->sepLineItem()));
}

TEST_F(StatusBarDisplay, ScreenTimeIsNotWrappedAtADay)
{
    bar->updateRecordTime(90000, 1);
    EXPECT_EQ(bar->screenRecordTimeText(), QStringLiteral("25:00:00"));
}

TEST_F(StatusBarDisplay, StopButtonDisablesOnlyOutsideTheCountdown)
{
    bar->setIsTimerView(true);
    bar->screenRecordStartBtn()->click();
    EXPECT_TRUE(bar->isEnabled());
    bar->setIsTimerView(false);
    bar->screenRecordStartBtn()->click();
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(bar->screenRecordPauseBtn()->isEnabled());
    ASSERT_EQ(commands.size(), 2u);
    for (const Command& command : commands) {
        EXPECT_EQ(command.kind, 1);
        EXPECT_EQ(command.action, 2);
    }
}

TEST_F(StatusBarDisplay, StopFromAnyOtherSenderSendsNothing)
{
    QAction stranger;
    for (QObject* sender : {static_cast<QObject*>(nullptr), static_cast<QObject*>(&stranger),
                            static_cast<QObject*>(bar->srMenuItem()), static_cast<QObject*>(bar->screenRecordPauseBtn())}) {
        bar->stopRecordAction(sender);
    }
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(bar->isEnabled());
}

TEST_F(StatusBarDisplay, HotKeyNotificationReachesTheCommand)
{
    GeneralSettings::defaults().resetShortCuts();
    const auto press = [](quint32 keyCode, quint32 modifiers) {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            platform::HotKeys::kHotKeyReceivedNotificationKey, nullptr,
            {{platform::HotKeys::kHotKeyIDKey, keyCode}, {platform::HotKeys::kModifiersKey, modifiers}});
    };
    press(19, platform::HotKeys::cmdKey); // stop shortcut while idle: start now
    press(18, platform::HotKeys::cmdKey); // pause shortcut while idle: nothing
    bar->setRecordtype(1);
    bar->setScreenRecording(true);
    press(18, platform::HotKeys::cmdKey);
    press(19, platform::HotKeys::cmdKey);
    press(19, platform::HotKeys::cmdKey | platform::HotKeys::shiftKey);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(std::make_pair(commands[0].kind, commands[0].action), std::make_pair(1, 5));
    EXPECT_EQ(std::make_pair(commands[1].kind, commands[1].action), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(commands[2].kind, commands[2].action), std::make_pair(1, 2));
}

TEST_F(StatusBarDisplay, ControlWindowShowsTopRightOnlyWhileTheScreenRecords)
{
    if (bar->mainItem())
        GTEST_SKIP() << "a tray host shows the control view in the tray";
    bar->setRecordtype(1);
    EXPECT_EQ(bar->controlWindow(), nullptr);
    EXPECT_FALSE(bar->isControlViewMode());

    bar->setScreenRecording(true);
    QWidget* window = bar->controlWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(bar->screenRecordTimeText(), QStringLiteral("00:00:00"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_LE(screen.right() - frame.right(), 16);
    EXPECT_LE(frame.top() - screen.top(), 16);
    EXPECT_EQ(bar->moveViewFrame(), QRectF(frame));
    EXPECT_EQ(bar->mainItemOrigin(), QPointF(frame.left(), frame.bottom() + 1));

    bar->setRecordtype(0);
    EXPECT_EQ(bar->controlWindow(), nullptr);
    EXPECT_TRUE(bar->moveViewFrame().isEmpty());
    EXPECT_FALSE(bar->isScreenRecording());
}

TEST_F(StatusBarDisplay, WithoutATrayTheMenuHangsFromTheHomeWindowsBar)
{
    if (bar->mainItem())
        GTEST_SKIP() << "a tray host shows the menu from the tray";
    QMainWindow home;
    bar->hostMenuInBar(home.menuBar());
    auto* button = qobject_cast<QToolButton*>(home.menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, bar->barButton());
    EXPECT_EQ(button->menu(), bar->menu());
    EXPECT_FALSE(button->icon().isNull());
    // One button for the program, however often the bar is offered.
    QMainWindow other;
    bar->hostMenuInBar(other.menuBar());
    EXPECT_EQ(other.menuBar()->cornerWidget(Qt::TopRightCorner), nullptr);
}

// The share of pixels of `rect` close to `colour`.
double shareOfColour(const QImage& image, const QRect& rect, QColor colour)
{
    int close = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) < 60)
                ++close;
        }
    }
    return double(close) / (rect.width() * rect.height());
}

TEST_F(StatusBarDisplay, ScreenshotsOfTheIconAndTheControlView)
{
    const QImage icon = UiImages::pixmap(QStringLiteral("top_ic_normal"), QSize(18, 18)).toImage();
    const QImage darkIcon = UiImages::pixmap(QStringLiteral("top_ic_normal_darkmodel"), QSize(18, 18)).toImage();
    ASSERT_FALSE(icon.isNull());
    ASSERT_FALSE(darkIcon.isNull());
    // The lens in the middle: black for a light bar, white for a dark one.
    EXPECT_LT(icon.pixelColor(7, 9).lightness(), 60);
    EXPECT_GT(darkIcon.pixelColor(7, 9).lightness(), 200);
    EXPECT_GT(icon.pixelColor(7, 9).alpha(), 200);

    bar->setRecordtype(1);
    bar->setScreenRecording(true);
    bar->updateRecordTime(3725, 1);
    const QImage running = bar->mainControlView()->grab().toImage();
    bar->setScreenPausing(true);
    const QImage paused = bar->mainControlView()->grab().toImage();
    ASSERT_FALSE(running.isNull());

    const QRect stop = bar->screenRecordStartBtn()->geometry();
    const QRect pause = bar->screenRecordPauseBtn()->geometry();
    const QRect time = bar->mainControlView()->findChild<QLabel*>(QStringLiteral("screenRecordTimeLbl"))->geometry();
    // The stop button's red square.
    EXPECT_GT(shareOfColour(running, stop.adjusted(6, 6, -6, -6), QColor(0xFF, 0x3B, 0x30)), 0.5);
    // The pause bars turn into the resume triangle.
    EXPECT_NE(running.copy(pause), paused.copy(pause));
    // The time is drawn in the label's text colour over the background.
    const QColor text = bar->mainControlView()->palette().color(QPalette::WindowText);
    EXPECT_GT(shareOfColour(running, time, text), 0.02);
    EXPECT_LT(shareOfColour(running, time, text), 0.6);
}

TEST_F(StatusBarDisplay, RegisteredShortcutPressedOnTheKeyboardStartsThePreparedRecording)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "needs XTEST";
    GeneralSettings& settings = GeneralSettings::defaults();
    settings.resetShortCuts();
    bar->setRecordtype(1); // prepared, not yet recording
    settings.setRegistShortCuts(true);
    if (settings.stopHotKeys()[0] == 0) {
        settings.setRegistShortCuts(false);
        GTEST_SKIP() << "another client holds the shortcut";
    }
    // "⌘" is the Control key on this desktop.
    vdtest::SyntheticInput::key(QStringLiteral("ctrl+2"));
    const bool arrived = vdtest::waitUntil([&] { return !commands.empty(); }, 5000);
    settings.setRegistShortCuts(false);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(std::make_pair(commands[0].kind, commands[0].action), std::make_pair(1, 5));
}

TEST_F(StatusBarDisplay, DarkDesktopSwapsTheControlViewImages)
{
    if (bar->mainItem())
        GTEST_SKIP() << "a tray host shows the control view in the tray";
    const QPalette before = QGuiApplication::palette();
    QPalette light = before;
    light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(light);
    if (bar->darkModeState()) {
        QGuiApplication::setPalette(before);
        GTEST_SKIP() << "the desktop portal says dark";
    }
    bar->setRecordtype(1);
    bar->setScreenRecording(true);
    const qint64 lightStop = bar->screenRecordStartBtn()->icon().cacheKey();
    EXPECT_EQ(bar->mainControlView()->palette().color(QPalette::WindowText), QColor(Qt::black));

    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QGuiApplication::setPalette(dark);
    const bool darkNow = bar->darkModeState();
    const qint64 darkStop = bar->screenRecordStartBtn()->icon().cacheKey();
    const QColor darkText = bar->mainControlView()->palette().color(QPalette::WindowText);
    QGuiApplication::setPalette(before);
    if (!darkNow)
        GTEST_SKIP() << "the desktop portal decides the scheme";
    EXPECT_NE(darkStop, lightStop);
    EXPECT_EQ(darkText, QColor(Qt::white));
}

TEST_F(StatusBarDisplay, FullscreenBackdropTakesScreenRecordingAway)
{
    QWidget backdrop;
    backdrop.setWindowTitle(QStringLiteral("Fullscreen Backdrop"));
    backdrop.resize(200, 120);
    ASSERT_TRUE(vdtest::showPassive(&backdrop));
    const auto listed = [&] {
        const QList<platform::WindowInfo> windows =
            platform::WindowList::windows(platform::WindowList::Option::OnScreenOnly);
        return std::any_of(windows.begin(), windows.end(), [](const platform::WindowInfo& window) {
            return window.name == QStringLiteral("Fullscreen Backdrop");
        });
    };
    if (!vdtest::waitUntil(listed, 10000))
        GTEST_SKIP() << "no window manager lists the windows";
    EXPECT_FALSE(bar->canRecordScreen());
    backdrop.hide();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !listed(); }, 10000));
    EXPECT_TRUE(bar->canRecordScreen());
}

TEST_F(StatusBarDisplay, PreferencesItemShowsThePreferencesWindow)
{
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    window->hide();
    emit bar->prefrenceItem()->triggered();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(commands.empty());
    window->hide();
}

// Under a tray host (trayer) the item is a tray icon whose menu is the
// status menu, and a screen recording changes the icon instead of showing
// the control window. The tray host must run before the item is made, so a
// second run of this program makes it.
TEST(StatusBarTray, ChildUnderTrayer)
{
    if (qEnvironmentVariableIsEmpty("VD_STATUS_TRAY_CHILD"))
        GTEST_SKIP() << "run by TrayHostGetsTheStatusMenu";
    ASSERT_TRUE(vdtest::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
    SNStatusBar* bar = SNStatusBar::statusBar();
    ASSERT_NE(bar->mainItem(), nullptr);
    const bool menuIsStatusMenu = bar->mainItem()->contextMenu() == bar->menu();
    const qint64 idleIcon = bar->mainItem()->icon().cacheKey();
    bar->setRecordtype(1);
    bar->setScreenRecording(true);
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("tray"),
        {QStringLiteral("visible=%1").arg(bar->mainItem()->isVisible()),
         QStringLiteral("menu=%1").arg(menuIsStatusMenu),
         QStringLiteral("recordingMenu=%1").arg(bar->mainItem()->contextMenu() != bar->menu()),
         QStringLiteral("iconChanged=%1").arg(bar->mainItem()->icon().cacheKey() != idleIcon),
         QStringLiteral("controlWindow=%1").arg(bar->controlWindow() != nullptr)});
    bar->setRecordtype(0);
}

TEST(StatusBarTray, TrayHostGetsTheStatusMenu)
{
    if (!qEnvironmentVariableIsEmpty("VD_STATUS_TRAY_CHILD"))
        GTEST_SKIP();
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    QProcess host;
    // No reserved screen edge: other test programs share the display, and
    // the window manager would keep their windows out of it.
    host.start(trayer, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--height"), QStringLiteral("24"),
                        QStringLiteral("--SetDockType"), QStringLiteral("false"), QStringLiteral("--SetPartialStrut"),
                        QStringLiteral("false")});
    ASSERT_TRUE(host.waitForStarted());
    vdtest::ChildTestRun child(QStringLiteral("StatusBarTray.ChildUnderTrayer"), "VD_STATUS_TRAY_CHILD",
                               QStringLiteral("1"));
    const auto report = child.waitForReport(QStringLiteral("tray"), 20000);
    host.kill();
    host.waitForFinished();
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value("visible"), "1");
    EXPECT_EQ(report->value("menu"), "1");
    EXPECT_EQ(report->value("recordingMenu"), "1");
    EXPECT_EQ(report->value("iconChanged"), "1");
    EXPECT_EQ(report->value("controlWindow"), "0");
}

} // namespace

} // namespace app
