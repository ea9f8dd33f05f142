#include "HomeControllerFixture.h"

#include "app/audio/AudioRoutingDevices.h"
#include "app/recorders/AlertActionWindow.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/ui/BasePopView.h"
#include "app/recorders/VSAccessableGuideWindow.h"
#include "platform/audio/CompositeDevices.h"
#include "platform/audio/SoundServer.h"
#include "support/EventCounter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>

namespace app {

namespace {

using vdtest::SyntheticInput::click;

// A user's click on a widget (at its centre, or at a pixel of the screen
// over it): the pointer goes there first, and the click comes once the X
// server shows the widget under it (a window just shown may still be on its
// way to its place).
[[nodiscard]] bool clickOn(QWidget* widget, std::optional<QPoint> screenPixel = std::nullopt)
{
    const QPoint at = screenPixel.value_or(vdtest::screenPixel(widget, widget->rect()));
    vdtest::SyntheticInput::moveTo(at);
    if (!vdtest::waitUntil([&] { return widget->underMouse(); }, 5000))
        return false;
    click(at);
    return true;
}

// What a user reads in the shown windows that this system would not show
// them: another system's key glyph, and texts cut by their widget.
QStringList foreignOrCutTexts()
{
    QStringList found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (window->windowTitle().contains(QStringLiteral("⌘")))
            found.append(QStringLiteral("title: ") + window->windowTitle());
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->text().isEmpty())
                continue;
            if (label->text().contains(QStringLiteral("⌘")))
                found.append(QStringLiteral("glyph: ") + label->text());
            const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                               : label->sizeHint().width() > label->width();
            if (cut)
                found.append(QStringLiteral("cut: %1 in %2").arg(label->text(), label->objectName()));
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(window) || button->text().isEmpty())
                continue;
            if (button->text().contains(QStringLiteral("⌘")))
                found.append(QStringLiteral("glyph: ") + button->text());
            if (button->fontMetrics().horizontalAdvance(button->text()) > button->width())
                found.append(QStringLiteral("cut: %1 in %2").arg(button->text(), button->objectName()));
        }
    }
    return found;
}

// A user's first start: nothing answered yet, the sound server as it is
// (the virtual device is really loaded, and removed again at the end).
class FirstHourTest : public HomeWindowTest
{
protected:
    void prepare() override
    {
        platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
        for (const QString& key : {XRAccessableTool::kScreenStatusKey, kAudioSettingPageShowFlagKey,
                                   ViewController::kSoundGuideAlertKey})
            defaults.removeObjectForKey(key);
        defaults.setObject(QStringLiteral("2.0"), XRAccessableTool::kCurrentVersionKey);
        defaults.setBool(true, XRAccessableTool::kIsNewUserKey);
        VirtualAudioCheck::setDeviceMaker(nullptr);
        // As once the launch's work is done.
        SystemAlertWindow::setCanPopWindow(true);
    }

    void TearDown() override
    {
        if (ScreenRecorderWindow* open = controller ? controller->screenRecorder() : nullptr)
            open->cancelAction();
        VSAccessableGuideWindow::window()->hide();
        SystemAlertWindow::setCanPopWindow(false);
        HomeWindowTest::TearDown();
        platform::audio::CompositeDevices::destroy(AudioRoutingDevices::kVirtualDeviceUID);
    }

    QWidget* card(const char* name) const { return controller->view()->findChild<QWidget*>(QString::fromLatin1(name)); }
};

} // namespace

// One click on the Dedudo card reaches the picker, through the sound page
// whose Done leads on, with no alert on the way; nothing the user reads on
// the road shows another system's key or is cut by its widget.
TEST_F(FirstHourTest, OneClickOnTheDedudoCardReachesThePicker)
{
    EXPECT_EQ(foreignOrCutTexts(), QStringList()) << "the home window";
    ASSERT_TRUE(clickOn(card("screenRecodBtn")));
    VSAccessableGuideWindow* guide = VSAccessableGuideWindow::window();
    ASSERT_TRUE(vdtest::waitUntil([&] { return guide->isVisible() || controller->screenRecorder(); }, 10000));
    EXPECT_EQ(vdtest::shownTopLevel<SystemAlertWindow>(), nullptr);
    if (guide->isVisible()) {
        EXPECT_EQ(guide->currentPage(), ViewController::kAudioSettingsGuidePage) << "no permission page";
        ASSERT_TRUE(vdtest::waitUntil([&] { return !guide->nextBtn()->text().isEmpty(); }));
        EXPECT_EQ(foreignOrCutTexts(), QStringList()) << "the guide";
        ASSERT_TRUE(clickOn(guide->nextBtn()));
        ASSERT_TRUE(vdtest::waitUntil([&] { return controller->screenRecorder() != nullptr; }, 10000));
        EXPECT_FALSE(guide->isVisible());
    }
    ScreenRecorderWindow* recorder = controller->screenRecorder();
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder->isVisible(); }, 10000));
    EXPECT_EQ(vdtest::shownTopLevel<SystemAlertWindow>(), nullptr);
    EXPECT_EQ(foreignOrCutTexts(), QStringList()) << "the picker";

    // A click on the desktop picks the whole screen; the recorder's settings
    // then show, every one of them whole (the quality and the rate too).
    ASSERT_TRUE(vdtest::waitUntil([&] { return home.isMinimized() || !home.isVisible(); }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(recorder));
    const QSize display = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(clickOn(recorder->selectView(), QPoint(display.width() / 4, display.height() / 2)));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder->selectView()->didFinishPicker(); }, 10000));
    ASSERT_TRUE(vdtest::waitUntil([&] {
        return recorder->settingWindow()->isVisible() && !recorder->exportSelectPop()->titleLbl()->text().isEmpty() &&
               !recorder->fpsSelectPop()->titleLbl()->text().isEmpty();
    }));
    EXPECT_EQ(foreignOrCutTexts(), QStringList()) << "the recorder's settings";
    EXPECT_TRUE(platform::audio::SoundServer::shared().device(false, AudioRoutingDevices::kVirtualDeviceUID).has_value())
        << "the virtual device was loaded";
}

// The iOS card without a device: a press shows the tip, the next press
// hides it (the press's own release does not take it away first, only for
// the click to show a new one).
TEST_F(HomeWindowTest, ASecondPressOfTheIOSCardHidesItsTip)
{
    QWidget* iOS = controller->view()->findChild<QWidget*>(QStringLiteral("iOSRecordBtn"));
    ASSERT_TRUE(iOS);
    const QPoint at = vdtest::screenPixel(iOS, iOS->rect());
    ASSERT_TRUE(clickOn(iOS));
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->alertWindow() && controller->alertWindow()->isVisible(); }));
    const QPointer<AlertActionWindow> first = controller->alertWindow();

    vdtest::EventCounter releases(QEvent::MouseButtonRelease);
    iOS->installEventFilter(&releases);
    click(at);
    ASSERT_TRUE(vdtest::waitUntil([&] { return first.isNull() || !first->isVisible(); }));
    // The release reached the button, and what its click posted has run.
    ASSERT_TRUE(vdtest::waitUntil([&] { return releases.count > 0; }));
    ASSERT_TRUE(vdtest::waitForMainQueue());
    iOS->removeEventFilter(&releases);
    EXPECT_EQ(controller->alertWindow(), nullptr);
    EXPECT_EQ(vdtest::shownTopLevel<AlertActionWindow>(), nullptr);

    click(at);
    EXPECT_TRUE(vdtest::waitUntil([&] { return controller->alertWindow() && controller->alertWindow()->isVisible(); }))
        << "a third press shows it again";
}

} // namespace app
