// The sound recorder as the home controller runs it: opened by real clicks
// on its card, its main-menu item and its status-menu entry (whose start
// comes a second late), stopped by the status item's command, and its file
// moved into the audio recordings folder under its final name and listed.

#include "HomeControllerFixture.h"

#include "app/capture/QVAudioRecorder.h"
#include "app/recorders/AudioRecorderWindow.h"
#include "app/recorders/SystemAlertWindow.h"

#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace app {

namespace {

using vdtest::SyntheticInput::click;

class ViewControllerAudioTest : public HomeWindowTest
{
protected:
    void TearDown() override
    {
        if (AudioRecorderWindow* open = controller ? controller->audioRecorder() : nullptr)
            open->finishWithComplention(nullptr);
        closeDriverAlert();
        vdtest::spin(200);
        HomeControllerTest::TearDown();
    }

    static void closeDriverAlert()
    {
        if (QPointer<SystemAlertWindow> alert = vdtest::shownTopLevel<SystemAlertWindow>()) {
            alert->hidden();
            vdtest::waitDeleted(alert);
        }
    }

    // Waits for the window, for its look for the computer's sound a second
    // after opening (the virtual device it takes as made never comes, so it
    // stays on the microphone), and for its capture.
    AudioRecorderWindow* waitForAudioWindow(int timeoutMs = 5000)
    {
        if (!vdtest::waitUntil([&] { return controller->audioRecorder() != nullptr; }, timeoutMs))
            return nullptr;
        AudioRecorderWindow* window = controller->audioRecorder();
        if (!vdtest::waitForMainQueueDelay(1.0))
            return nullptr;
        if (!vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 10000))
            return nullptr;
        return window;
    }

    // The status item's stop while idle closes the window with no result.
    void stopIdle(AudioRecorderWindow* window)
    {
        QPointer<AudioRecorderWindow> open(window);
        command(ViewController::Audio, ViewController::StopAction);
        EXPECT_TRUE(vdtest::waitUntil([&] { return open.isNull(); }, 5000));
        EXPECT_EQ(controller->recodeType(), 0);
        EXPECT_EQ(controller->audioRecorder(), nullptr);
        EXPECT_TRUE(finished->isEmpty());
    }
};

} // namespace

// The card opens the window (the home window steps aside, the card is off
// while it runs); the status item's stop records nothing when idle.
TEST_F(ViewControllerAudioTest, TheCardOpensTheSoundRecorder)
{
    auto* card = controller->view()->findChild<QPushButton*>(QStringLiteral("audioRecodBtn"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(vdtest::waitUntil([&] { return card->isEnabled(); }));
    click(vdtest::screenPixel(card, card->rect()));
    AudioRecorderWindow* window = waitForAudioWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->recodeType(), int(ViewController::Audio));
    EXPECT_FALSE(card->isEnabled());
    EXPECT_TRUE(vdtest::waitUntil([&] { return home.isMinimized(); }, 10000));
    controller->audioRecord(); // a second start while one runs
    EXPECT_EQ(controller->audioRecorder(), window);
    stopIdle(window);
    EXPECT_TRUE(card->isEnabled());
}

// The main menu's "New Audio Recording" (tag 4), wired as the application's
// menu actions wire it, opens the window when clicked.
TEST_F(ViewControllerAudioTest, TheMainMenuItemOpensTheSoundRecorder)
{
    QMenu* file = home.menuBar()->addMenu(QStringLiteral("File"));
    QAction* item = file->addAction(QStringLiteral("New Audio Recording"));
    item->setObjectName(QStringLiteral("m_AudioRecord"));
    item->setData(4);
    QObject::connect(item, &QAction::triggered, controller.get(), [this] { controller->audioRecord(); });
    controller->setMainMenuBar(home.menuBar());
    ASSERT_EQ(controller->nARMenuItem(), item);
    ASSERT_TRUE(vdtest::waitUntil([&] { return item->isEnabled(); }));

    QMenuBar* bar = home.menuBar();
    click(vdtest::screenPixel(bar, bar->actionGeometry(file->menuAction())));
    ASSERT_TRUE(vdtest::waitUntil([&] { return file->isVisible(); }, 5000));
    click(vdtest::screenPixel(file, file->actionGeometry(item)));
    AudioRecorderWindow* window = waitForAudioWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(item->isEnabled()) << "no second sound recording";
    stopIdle(window);
    EXPECT_TRUE(item->isEnabled());
}

// The status menu's "New Audio Recording" opens the window a second after
// the click; while it records, the status item's stop ends the recording,
// and the file is moved into the audio recordings folder as "Vidlark
// yyyyMMddHHmmss.m4a" and listed.
TEST_F(ViewControllerAudioTest, TheStatusMenuEntryOpensItLateAndTheStatusStopKeepsTheRecording)
{
    const QString folder = SnapwellModel::shareModel().defaultRecordAudioFilePath();
    QMenu* menu = SNStatusBar::statusBar()->menu();
    QAction* audio = SNStatusBar::statusBar()->arMenuItem();
    ASSERT_TRUE(audio->isEnabled());
    menu->popup(QPoint(600, 300));
    ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }, 5000));
    click(vdtest::screenPixel(menu, menu->actionGeometry(audio)));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !menu->isVisible(); }, 5000));
    vdtest::spin(700);
    EXPECT_EQ(controller->audioRecorder(), nullptr) << "the start comes a second late";
    AudioRecorderWindow* window = waitForAudioWindow(3000);
    ASSERT_TRUE(window);
    EXPECT_FALSE(audio->isEnabled());

    window->audioRecord();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecorder()->duration() >= 1.5; }, 15000));
    const QString recorded = window->audioRecorder()->outputURL().toLocalFile();
    command(ViewController::Audio, ViewController::StopAction);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !finished->isEmpty(); }, 15000));

    const QFileInfo file(finished->first().first().toString());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(file.fileName(), QStringLiteral("Vidlark 20261214101500.m4a"));
    EXPECT_FALSE(QFileInfo::exists(recorded)) << "moved, not copied";
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_EQ(controller->audioRecorder(), nullptr);
    EXPECT_EQ(shownFolders.size(), 1);
    EXPECT_TRUE(audio->isEnabled());
}

} // namespace app
