#include "SettledSettingWindow.h"

#include "app/home/GeneralSettingWindow.h"

#include "app/home/RecordingMenuItems.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/LayerStyle.h"
#include "platform/display/HotKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QtPrinters.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include "ui_GeneralSettingShortcutsPage.h"
#include "ui_GeneralSettingWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace app {

namespace {

using platform::HotKeys;
namespace SyntheticInput = vdtest::SyntheticInput;

const QStringList kDefaultPauseCuts{"⌘", "1"};
const QStringList kDefaultStopCuts{"⌘", "2"};

} // namespace

// The shortcuts page of the one preferences window, shown and active, with
// its shortcuts back at their defaults and real key presses through XTEST.
class GeneralSettingShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!SyntheticInput::available())
            GTEST_SKIP() << "needs an X display with XTEST";
        window = settledSettingWindow();
        ASSERT_TRUE(window);
        page = window->m_shortcutsPage.get();
        window->resetShortCutAction();
        RecordingMenuItems::setItems(nullptr, &pauseItem, &stopItem);
        window->setType(GeneralSettingWindow::ShortcutsPage);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->isActiveWindow(); }));
    }

    void TearDown() override
    {
        if (!window)
            return;
        window->resetShortCutAction();
        settings().setRegistShortCuts(false);
        RecordingMenuItems::setItems(nullptr, nullptr, nullptr);
        // The keyboard moves on before the window hides, as when the user
        // turns to another window; hidden while it has the keyboard, the
        // window would not become active again when shown.
        QWidget elsewhere;
        elsewhere.resize(200, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        EXPECT_TRUE(vdtest::waitUntil([&] { return elsewhere.isActiveWindow(); }));
        window->hide();
    }

    static GeneralSettings& settings() { return GeneralSettings::defaults(); }

    bool capturingPause() const { return window->m_isModifyPausingShortCut; }
    bool capturingStop() const { return window->m_isModifyStopShortCut; }
    bool handleKeyDown(QKeyEvent* event) { return window->handleKeyDown(event); }
    void setPausingCuts(const QStringList& shortcut) { window->setPausingCuts(shortcut); }
    int barHeight() const { return window->ui->menuView->height(); }

    // Presses the keys and lets them arrive; for keys that must change nothing.
    static void pressAndSettle(const QString& keys)
    {
        SyntheticInput::key(keys);
        vdtest::spin(150);
    }

    // Presses keys meant for the window, giving it the keyboard back first:
    // a window that another test program shows meanwhile may have taken it.
    void pressInWindow(const QString& keys)
    {
        if (!window->isActiveWindow()) {
            window->activateWindow();
            vdtest::waitUntil([&] { return window->isActiveWindow(); });
        }
        SyntheticInput::key(keys);
    }

    GeneralSettingWindow* window = nullptr;
    Ui::GeneralSettingShortcutsPage* page = nullptr;
    QAction pauseItem;
    QAction stopItem;
};

TEST_F(GeneralSettingShortcutsTest, CapturedCombinationIsStoredShownMirroredAndThenFiresAsHotKey)
{
    settings().setRegistShortCuts(true);
    EXPECT_EQ(page->pauseBtn->accessibleName(), QStringLiteral("Ctrl+1"));
    EXPECT_EQ(page->stopBtn->accessibleName(), QStringLiteral("Ctrl+2"));
    EXPECT_EQ(pauseItem.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(stopItem.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));

    vdtest::click(page->pauseBtn);
    ASSERT_TRUE(capturingPause());
    EXPECT_EQ(layerOf(page->pauseBtn).borderWidth, 1);

    // A key alone, a modifier alone and a key without a name are not taken.
    for (const char* keys : {"a", "ctrl", "ctrl+alt", "ctrl+Pause"}) {
        pressAndSettle(QString::fromLatin1(keys));
        EXPECT_TRUE(capturingPause()) << keys;
        EXPECT_EQ(settings().pausingCuts(), kDefaultPauseCuts) << keys;
    }

    pressInWindow(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !capturingPause(); }));
    const QStringList captured{"⌥", "⌘", "a"};
    EXPECT_EQ(settings().pausingCuts(), captured);
    EXPECT_EQ(page->pauseBtn->accessibleName(), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(layerOf(page->pauseBtn).borderWidth, 0);
    EXPECT_EQ(pauseItem.shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    EXPECT_EQ(settings().stopCuts(), kDefaultStopCuts);

    // Registered at once: the same keys are now the global hot key.
    QList<QVariantMap> received;
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserverForName(
        HotKeys::kHotKeyReceivedNotificationKey, nullptr,
        [&](const platform::Notification& notification) { received.append(notification.userInfo); });
    SyntheticInput::key(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first().value(HotKeys::kHotKeyIDKey).toUInt(), 0u);
    EXPECT_EQ(received.first().value(HotKeys::kModifiersKey).toUInt(), HotKeys::cmdKey | HotKeys::optionKey);
}

TEST_F(GeneralSettingShortcutsTest, ShiftedKeysAreNamedUnshiftedAndTheOtherShortcutIsRefused)
{
    vdtest::click(page->stopBtn);
    ASSERT_TRUE(capturingStop());
    pressInWindow(QStringLiteral("super+shift+1"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !capturingStop(); }));
    EXPECT_EQ(settings().stopCuts(), (QStringList{"⌃", "⇧", "1"}));
    EXPECT_EQ(page->stopBtn->accessibleName(), QStringLiteral("Meta+Shift+1"));
    EXPECT_EQ(stopItem.shortcut(), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_1));

    // The pause shortcut may not take the stop shortcut's keys: capture ends
    // and the button shows the stored shortcut again.
    vdtest::click(page->pauseBtn);
    ASSERT_TRUE(capturingPause());
    pressInWindow(QStringLiteral("super+shift+1"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !capturingPause(); }));
    EXPECT_EQ(settings().pausingCuts(), kDefaultPauseCuts);
    EXPECT_EQ(page->pauseBtn->accessibleName(), QStringLiteral("Ctrl+1"));
    EXPECT_EQ(pauseItem.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
}

TEST_F(GeneralSettingShortcutsTest, TakenKeysGoNoFurtherAndOnlyTheActiveWindowCaptures)
{
    QAction quit;
    quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    int quits = 0;
    QObject::connect(&quit, &QAction::triggered, [&] { ++quits; });
    window->addAction(&quit);

    vdtest::click(page->stopBtn);
    pressInWindow(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !capturingStop(); }));
    EXPECT_EQ(settings().stopCuts(), (QStringList{"⌘", "q"}));
    vdtest::spin(100);
    EXPECT_EQ(quits, 0);

    // Out of capture mode the same keys reach the program.
    pressInWindow(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(vdtest::waitUntil([&] { return quits == 1; }));
    window->removeAction(&quit);

    // With another window active, capture leaves the keys alone.
    vdtest::click(page->pauseBtn);
    ASSERT_TRUE(capturingPause());
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return other.isActiveWindow(); }));
    pressAndSettle(QStringLiteral("ctrl+alt+b"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(handleKeyDown(&press));
    EXPECT_TRUE(capturingPause());
    EXPECT_EQ(settings().pausingCuts(), kDefaultPauseCuts);
}

TEST_F(GeneralSettingShortcutsTest, SwitchResizesTheWindowAndResetRestoresEverything)
{
    const int top = window->geometry().top();
    vdtest::click(page->enabledRecordShortCutBtn);
    EXPECT_FALSE(settings().enabledRecordShortCut());
    EXPECT_TRUE(page->shortCutSettingViewCV->isHidden());
    EXPECT_TRUE(page->sepLine->isHidden());
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->height() == barHeight() + 64; }));
    EXPECT_EQ(window->geometry().top(), top);

    vdtest::click(page->enabledRecordShortCutBtn);
    EXPECT_TRUE(settings().enabledRecordShortCut());
    EXPECT_FALSE(page->shortCutSettingViewCV->isHidden());
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->height() == barHeight() + 266; }));
    EXPECT_EQ(window->geometry().top(), top);

    // Changed shortcuts and capture on: reset undoes it all.
    setPausingCuts({"⌥", "F5"});
    vdtest::click(page->stopBtn);
    pressInWindow(QStringLiteral("ctrl+shift+F6"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !capturingStop(); }));
    ASSERT_EQ(settings().stopCuts(), (QStringList{"⇧", "⌘", "F6"}));
    vdtest::click(page->pauseBtn);
    ASSERT_TRUE(capturingPause());

    vdtest::click(page->resetDefaultBtn);
    EXPECT_FALSE(capturingPause());
    EXPECT_FALSE(capturingStop());
    EXPECT_TRUE(settings().enabledRecordShortCut());
    EXPECT_EQ(settings().pausingCuts(), kDefaultPauseCuts);
    EXPECT_EQ(settings().stopCuts(), kDefaultStopCuts);
    EXPECT_EQ(page->pauseBtn->accessibleName(), QStringLiteral("Ctrl+1"));
    EXPECT_EQ(page->stopBtn->accessibleName(), QStringLiteral("Ctrl+2"));
    EXPECT_EQ(pauseItem.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(stopItem.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));

    // And it turns the shortcuts back on.
    vdtest::click(page->enabledRecordShortCutBtn);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->height() == barHeight() + 64; }));
    vdtest::click(page->resetDefaultBtn);
    EXPECT_TRUE(settings().enabledRecordShortCut());
    EXPECT_FALSE(page->shortCutSettingViewCV->isHidden());
    EXPECT_TRUE(vdtest::waitUntil([&] { return window->height() == barHeight() + 266; }));
}

} // namespace app
