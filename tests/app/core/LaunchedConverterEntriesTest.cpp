#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertTask.h"
#include "app/converter/ConvertWindow.h"
#include "app/converter/ConverterHandOffs.h"
#include "app/converter/ConvertlistView.h"
#include "app/core/AppDelegate.h"
#include "app/core/LiveMenuNeighbours.h"
#include "app/core/LiveNeighbours.h"
#include "app/core/MainMenu.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewController.h"
#include "app/library/PlayerHandOffs.h"
#include "app/library/RecordFileManager.h"
#include "app/library/RecordFileMenuItems.h"
#include "app/library/RecordFileWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "platform/ui/ServiceRequest.h"
#include "platform/ui/SingleInstanceChannel.h"

#include "tests/app/core/LaterStart.h"
#include "tests/app/home/HomePromptsAnswered.h"

#include "support/MediaFixture.h"
#include "support/PointerClicks.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace app {

namespace {

const LaunchTimings kLaunchedConverterTimings{0.05, 0.005, 1, 0.02};

ConvertDataManager& queue()
{
    return ConvertDataManager::defaultManager();
}

// The program launched in the test's process with the neighbours it runs
// with, on a queue without jobs and the converter hidden.
class LaunchedConverterEntriesTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay() || !vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs the X display with XTEST";
        vdtest::answerHomePrompts();
        queue().cancelAllConvertTasks();
        for (const std::shared_ptr<ConvertTask>& task : QList(queue().convertTasks()))
            queue().removeTask(task);
        channel = std::make_unique<platform::SingleInstanceChannel>(home.filePath("instance.socket"));
        ASSERT_EQ(channel->listen(), platform::SingleInstanceChannel::ListenResult::Listening);
        delegate =
            std::make_unique<AppDelegate>(std::make_shared<LiveNeighbours>(*channel),
                                          std::make_shared<LiveMenuNeighbours>(), kLaunchedConverterTimings);
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(vdtest::waitUntil([&] { return delegate->window()->isVisible(); }));
        ConvertWindow::window()->convertlistView()->reloadData();
        movie = recording("clip.mp4");
    }
    void TearDown() override
    {
        if (ConvertWindow* window = ConvertWindow::currentWindow())
            window->setIsVisible(false);
        vdtest::deleteTopLevels<FileNotFoundWindow>();
        delegate.reset();
        channel.reset();
        ConverterHandOffs::shared() = {};
        PlayerHandOffs::shared() = PlayerHandOffs::defaults();
    }

    QString recording(const QString& name)
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(
            vdtest::makeMedia(path, {.seconds = 2, .width = 640, .height = 360, .audioFrequency = 440}));
        return path;
    }

    // A later start with "--convert <file>".
    bool startAgainToConvert(const QString& path)
    {
        return startAgainWith(
            *channel, {platform::ServiceRequest::kConvertUserData, QUrl::fromLocalFile(path).toString()});
    }

    bool converterShows() const
    {
        const ConvertWindow* window = ConvertWindow::currentWindow();
        return window && window->isVisible();
    }

    // The converter is open and the program counts it.
    void expectConverterOpen()
    {
        EXPECT_TRUE(vdtest::waitUntil([&] { return converterShows(); }));
        EXPECT_TRUE(delegate->menu()->convertMenuItem->isChecked());
        EXPECT_TRUE(SNStatusBar::statusBar()->showConvertWindow());
        EXPECT_TRUE(vdtest::waitUntil(
            [&] { return delegate->viewController()->operateType() & ViewController::ConverterBusy; }));
        EXPECT_TRUE(vdtest::waitUntil([&] { return delegate->window()->isMinimized(); }, 10000));
    }

    std::unique_ptr<platform::SingleInstanceChannel> channel;
    std::unique_ptr<AppDelegate> delegate;
    QString movie;
};

} // namespace

TEST_F(LaunchedConverterEntriesTest, TheCardTheMenuAndTheStatusItemOpenAndHideTheConverter)
{
    auto* card =
        delegate->viewController()->view()->findChild<QAbstractButton*>(QStringLiteral("convertBtn"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isEnabled());
    // The home window placed by the window manager and in front, as the
    // user clicks it.
    delegate->window()->activateWindow();
    ASSERT_TRUE(vdtest::waitUntil([&] { return delegate->window()->isActiveWindow(); }));
    ASSERT_TRUE(vdtest::clickOnce(card));
    QFileDialog* chooser = nullptr;
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return (chooser = delegate->viewController()->convertFileDialog()); }));
    EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFiles);
    chooser->selectFile(movie);
    QMetaObject::invokeMethod(chooser, "accept");
    {
        SCOPED_TRACE("open");
        expectConverterOpen();
    }
    ASSERT_EQ(queue().convertTasks().size(), 1);
    EXPECT_EQ(queue().convertTasks().first()->filePath(), movie);

    // Closed, the home window comes back and the menus say so.
    ConvertWindow::window()->close();
    EXPECT_FALSE(converterShows());
    EXPECT_FALSE(delegate->menu()->convertMenuItem->isChecked());
    EXPECT_TRUE(vdtest::waitUntil([&] { return delegate->viewController()->operateType() == 0; }));
    EXPECT_TRUE(vdtest::waitUntil([&] { return !delegate->window()->isMinimized(); }, 10000));

    // With a job unfinished the card brings the converter forward at once.
    // (The window manager puts the restored home window back in its place a
    // moment after Qt reports it shown: a click that missed is made again.)
    delegate->window()->activateWindow();
    vdtest::waitUntil([&] { return delegate->window()->isActiveWindow(); });
    ASSERT_TRUE(vdtest::clickOnce(card));
    {
        SCOPED_TRACE("open");
        expectConverterOpen();
    }
    EXPECT_EQ(delegate->viewController()->convertFileDialog(), nullptr);

    // The main menu's item and the status item's "Convert Videos" hide and
    // show it in turn.
    delegate->menu()->convertMenuItem->trigger();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !converterShows(); }));
    SNStatusBar::statusBar()->convertItem()->trigger();
    {
        SCOPED_TRACE("open");
        expectConverterOpen();
    }
    SNStatusBar::statusBar()->convertItem()->trigger();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !converterShows(); }));
    EXPECT_EQ(queue().convertTasks().size(), 1);
}

TEST_F(LaunchedConverterEntriesTest, ASecondStartTheRecordingsAndThePlayersHandFilesOver)
{
    // The desktop entry's "convert" takes sounds and videos alike.
    const QString sound = home.filePath("voice.m4a");
    ASSERT_TRUE(vdtest::makeMedia(sound, {.seconds = 2, .audioFrequency = 440, .video = false}));
    qsizetype jobs = 0;
    for (const QString& file : {sound, movie}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(startAgainToConvert(file));
        EXPECT_TRUE(vdtest::waitUntil([&] { return converterShows(); }));
        ASSERT_TRUE(vdtest::waitUntil([&] { return queue().convertTasks().size() == jobs + 1; }));
        ++jobs;
        EXPECT_TRUE(std::any_of(queue().convertTasks().cbegin(), queue().convertTasks().cend(),
                                [&](const auto& task) { return task->filePath() == file; }));
        ConvertWindow::window()->closeAction();
    }

    // The recordings window's "MKV" command.
    ASSERT_TRUE(RecordFileManager::manager().addFileWithPath(movie));
    delegate->viewController()->openFilelistWindowWithRecodeType(0);
    RecordFileWindow* list = nullptr;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (list = vdtest::shownTopLevel<RecordFileWindow>()); }));
    list->fileRightMenuViewDidClick(FileMenuConvertMkv);
    EXPECT_TRUE(vdtest::waitUntil([&] { return converterShows(); }));
    ASSERT_EQ(queue().convertTasks().size(), 3);
    EXPECT_EQ(queue().convertTasks().first()->filePath(), movie);
    EXPECT_EQ(queue().convertTasks().first()->outputParams()->fileType(), "MKV");
    list->close();
    ConvertWindow::window()->closeAction();

    // A player's hand-off, with the converter's own setting.
    ASSERT_TRUE(PlayerHandOffs::shared().openInConverter);
    PlayerHandOffs::shared().openInConverter(movie, QString());
    EXPECT_TRUE(converterShows());
    ASSERT_EQ(queue().convertTasks().size(), 4);
    EXPECT_EQ(queue().convertTasks().first()->outputParams()->fileType(),
              queue().goableOutputParams()->fileType());

    // A damaged file handed over: the alert on the converter, and no job.
    const QString damaged = home.filePath("damaged.mp4");
    QFile broken(damaged);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(2048, '\x33'));
    broken.close();
    PlayerHandOffs::shared().openInConverter(damaged, QStringLiteral("MP4"));
    FileNotFoundWindow* alert = nullptr;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (alert = vdtest::shownTopLevel<FileNotFoundWindow>()); }));
    EXPECT_EQ(WindowPresentation::attachedSheet(ConvertWindow::window()), alert);
    alert->cancelBtnClicked();
    EXPECT_EQ(queue().convertTasks().size(), 4);
}

} // namespace app
