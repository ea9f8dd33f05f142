#include "app/converter/ConvertWindow.h"
#include "app/converter/CreateConvertWindow.h"
#include "app/editor/ParamsSheetLook.h"
#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertItemCellView.h"
#include "app/converter/ConvertTask.h"
#include "app/converter/ConverterHandOffs.h"
#include "app/converter/ConvertlistView.h"
#include "app/library/RecordFileManager.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/PropertyList.h"

#include "PaneLists.h"

#include "support/DecodedPlayerItems.h"
#include "support/Images.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace app {

namespace {

ConvertDataManager& queue()
{
    return ConvertDataManager::defaultManager();
}

// What ffprobe reads of a file: its format and streams.
QJsonObject ffprobe(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    probe.waitForFinished(-1);
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

QJsonObject stream(const QJsonObject& probed, const QString& type)
{
    for (const QJsonValue& value : probed.value("streams").toArray()) {
        if (value.toObject().value("codec_type").toString() == type)
            return value.toObject();
    }
    return {};
}

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

FileNotFoundWindow* shownAlert()
{
    return vdtest::shownTopLevel<FileNotFoundWindow>();
}

// A drag of `urls` as the desktop's file manager offers it.
std::unique_ptr<QMimeData> draggedFiles(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// A drag of `data` that comes over the middle of `target`, as the window
// system hands it to the target's window; whether the window takes it.
bool dragOver(QWidget* target, const QMimeData& data)
{
    const QPoint at = target->mapTo(target->window(), target->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target->window()->windowHandle(), &enter);
    return enter.isAccepted();
}

// The drop that ends it there.
void drop(QWidget* target, const QMimeData& data)
{
    const QPoint at = target->mapTo(target->window(), target->rect().center());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target->window()->windowHandle(), &dropped);
}

} // namespace

// The converter window on the queue of this test program: each case starts
// with no job and the global setting writing into its own folder.
class ConvertWindowTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        queue().cancelAllConvertTasks();
        for (const std::shared_ptr<ConvertTask>& task : QList(queue().convertTasks()))
            queue().removeTask(task);
        window = ConvertWindow::window();
        window->convertlistView()->reloadData();
        window->setIsConvertingAll(false);
        // The setting starts as a fresh program's, whatever an earlier case
        // chose (a chosen setting is also the preset it came from).
        global = VideoParams::defaultParams();
        queue().setGoableOutputParams(global);
        global->setFilePath(home.filePath("out"));
        window->setDefaultVideoParams(global);
        window->setIsFromSetting(false);
        QDir().mkpath(home.filePath("out"));
        window->setFileChoice([this](QFileDialog& panel) {
            panels << &panel;
            panelFolder = panel.directory().absolutePath();
            panelMode = panel.fileMode();
            panelFilters = panel.nameFilters();
            return chosen;
        });
        vdtest::moveClearOfPointer(window);
    }
    void TearDown() override
    {
        delete window->configContendView();
        window->convertlistView()->setDisableMenu(false);
        window->setFileChoice({});
        window->setIsVisible(false);
        vdtest::deleteTopLevels<FileNotFoundWindow>();
    }

    QString movie(const QString& name, vdtest::MediaSpec spec = {.seconds = 2, .audioFrequency = 440})
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(vdtest::makeMedia(path, spec));
        return path;
    }
    // Waits until every job's probe has filled its input set.
    bool probed()
    {
        return vdtest::waitUntil(
            [] {
                for (const std::shared_ptr<ConvertTask>& task : queue().convertTasks()) {
                    if (!task->inputParams() || task->inputParams()->customVideoSize().isEmpty())
                        return false;
                }
                return true;
            },
            15000);
    }
    // The engine's sources read their files as the program's do.
    vdtest::DecodedPlayerItems playerItems;
    // Choosing a preset puts a new set in its place in the program's store.
    StoredPresets presets;
    ConvertWindow* window = nullptr;
    std::shared_ptr<VideoParams> global;
    QStringList chosen;
    QList<QFileDialog*> panels;
    QString panelFolder;
    QFileDialog::FileMode panelMode = QFileDialog::AnyFile;
    QStringList panelFilters;
};

TEST_F(ConvertWindowTest, OneWindowServesAndClosingOnlyHidesIt)
{
    EXPECT_EQ(ConvertWindow::currentWindow(), window);
    EXPECT_EQ(ConvertWindow::window(), window);
    EXPECT_FALSE(window->isVisible());

    std::vector<bool> statusItem, menuItem;
    ConverterHandOffs::shared().setShowConvertWindow = [&](bool show) {
        statusItem.push_back(show);
    };
    ConverterHandOffs::shared().setConvertMenuItemState = [&](bool on) {
        menuItem.push_back(on);
    };
    int posted = 0;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        ConvertWindow::kConvertWindowStatusUpdateNotificationKey, window,
        [&](const platform::Notification&) { ++posted; });

    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->close() == false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ConvertWindow::window(), window);
    EXPECT_EQ(statusItem, (std::vector<bool>{true, false}));
    EXPECT_EQ(menuItem, (std::vector<bool>{true, false}));
    EXPECT_EQ(posted, 2);
    ConverterHandOffs::shared() = {};

    // The touch bar mirrors Add Files and Convert All, and closes.
    platform::TouchBar& bar = window->touchBar();
    ASSERT_EQ(bar.items().size(), 1);
    EXPECT_EQ(bar.items().first()->view()->findChild<QPushButton*>("tb_convertBtn"), window->tb_convertBtn());
    ASSERT_TRUE(bar.itemForIdentifier(window->escapeKeyReplacementItemIdentifier()));
    EXPECT_EQ(bar.itemForIdentifier("com.vidlark.convert.other"), nullptr);
}

TEST_F(ConvertWindowTest, FilesComeInThroughThePanelAndDropsAndDamagedOnesAreRefused)
{
    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The bottom bar: the setting and the folder from the left, the big
    // button at the right end.
    QWidget* bar = window->bottomView();
    EXPECT_EQ(window->convertBtn()->geometry().right(), bar->width() - 21);
    EXPECT_LT(window->exportPathBtn()->geometry().right(), window->convertBtn()->x());
    EXPECT_EQ(window->settingTitleLbl()->x(), 20);
    ConvertlistView* list = window->convertlistView();
    EXPECT_TRUE(list->emptyInfoView()->isVisible());
    EXPECT_FALSE(list->filelistView()->isVisible());
    EXPECT_FALSE(window->convertBtn()->isEnabled());
    const QImage empty = window->grab().toImage();
    EXPECT_FALSE(empty.isNull());
    QStringList events;
    SNAnalytics::setTracker([&](const QString& event, const QVariantMap& properties) {
        events << event + ":" + properties.value("Status").toString();
    });
    // Convert All with no job does nothing at all.
    window->convertAction();
    EXPECT_FALSE(window->isConvertingAll());
    EXPECT_TRUE(events.isEmpty());

    SnapwellModel::shareModel().setImportConvertFilePath(home.path());
    chosen = {movie("Clip.mp4"), movie("Two.parts.mov"), movie("Clip.mkv")};
    window->addBtn()->click();
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panelFolder, home.path());
    EXPECT_EQ(panelMode, QFileDialog::ExistingFiles);
    EXPECT_TRUE(panelFilters.join(' ').contains("*.mp4"));
    ASSERT_EQ(queue().convertTasks().size(), 3);
    // Newest first, named up to the first dot and made unique.
    QStringList names;
    for (const std::shared_ptr<ConvertTask>& task : queue().convertTasks())
        names << task->fileName();
    EXPECT_EQ(names, QStringList({"Clip-custom-2", "Two-custom 1", "Clip-custom 1"}));
    EXPECT_EQ(list->convertTasks(), queue().convertTasks());
    EXPECT_TRUE(list->filelistView()->isVisible());
    EXPECT_FALSE(list->emptyInfoView()->isVisible());
    EXPECT_EQ(SnapwellModel::shareModel().importConvertFilePath(), home.path());
    EXPECT_TRUE(window->convertBtn()->isEnabled());
    // Each job writes into the window's folder with its own copy of the setting.
    for (const std::shared_ptr<ConvertTask>& task : queue().convertTasks()) {
        EXPECT_NE(task->outputParams(), global);
        EXPECT_EQ(task->outputParams()->filePath(), global->filePath());
    }

    // The same file twice makes two jobs.
    EXPECT_TRUE(window->addConvertTaskWithFilePath(chosen.first()));
    EXPECT_EQ(queue().convertTasks().first()->fileName(), "Clip-custom-3");

    // Dragged files: the highlight while over the list, a job for each
    // video dropped, nothing for other files.
    const QString dropped = movie("Dropped.mkv");
    const QString text = home.filePath("notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    const std::unique_ptr<QMimeData> files = draggedFiles({dropped, text});
    EXPECT_TRUE(dragOver(list, *files));
    EXPECT_TRUE(list->dragPopView()->isVisible());
    const QImage highlight = list->grab().toImage();
    EXPECT_EQ(highlight.pixelColor(2, highlight.height() / 2), QColor("#138CFB"));
    drop(list, *files);
    EXPECT_FALSE(list->dragPopView()->isVisible());
    ASSERT_EQ(queue().convertTasks().size(), 5);
    EXPECT_EQ(queue().convertTasks().first()->filePath(), dropped);

    // Only text: no highlight, nothing added.
    const std::unique_ptr<QMimeData> notes = draggedFiles({text});
    EXPECT_FALSE(dragOver(list, *notes));
    EXPECT_FALSE(list->dragPopView()->isVisible());
    drop(list, *notes);
    EXPECT_EQ(queue().convertTasks().size(), 5);

    // Nothing at the path: refused without a word.
    EXPECT_FALSE(window->addConvertTaskWithFilePath(home.filePath("absent.mp4")));
    vdtest::spin(500);
    EXPECT_EQ(shownAlert(), nullptr);

    // A damaged file: the alert as a sheet on the window, and no job.
    const QString damaged = home.filePath("damaged.mp4");
    QFile broken(damaged);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, '\x5a'));
    broken.close();
    EXPECT_FALSE(window->addConvertTaskWithFilePath(damaged));
    FileNotFoundWindow* alert = nullptr;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (alert = shownAlert()) != nullptr; }));
    EXPECT_EQ(WindowPresentation::attachedSheet(window), alert);
    EXPECT_EQ(alert->subtitleLbl()->text(), "The video file is damaged. Do you want to remove?");
    EXPECT_FALSE(alert->grab().toImage().isNull());
    alert->cancelBtnClicked();
    EXPECT_EQ(WindowPresentation::attachedSheet(window), nullptr);
    EXPECT_EQ(queue().convertTasks().size(), 5);

    // A file without a picture is taken as it is, but not for a format.
    const QString tone = movie("tone.m4a", {.seconds = 2, .audioFrequency = 440, .video = false});
    EXPECT_FALSE(window->addConvertTaskWithFilePath(tone, "MP4"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return shownAlert() != nullptr; }));
    shownAlert()->cancelBtnClicked();
    EXPECT_TRUE(window->addConvertTaskWithFilePath(chosen.first(), "MKV", 3));
    EXPECT_EQ(queue().convertTasks().first()->outputParams()->fileType(), "MKV");
    EXPECT_EQ(queue().convertTasks().first()->outputParams()->quality(), 3);
    // Every file that was there counted, damaged or not.
    EXPECT_EQ(events.count("Convert:Add File"), 8);

    // "Where": the folder new conversions write into, shown from "~".
    chosen = {home.filePath("elsewhere")};
    window->exportToAction();
    EXPECT_EQ(panelMode, QFileDialog::Directory);
    EXPECT_EQ(panelFolder, home.filePath("out"));
    EXPECT_EQ(global->filePath(), home.filePath("elsewhere"));
    EXPECT_EQ(window->exportPathBtn()->text(), "~/elsewhere");
    EXPECT_EQ(events.last(), "Convert:Export To");
    SNAnalytics::setTracker({});
}

TEST_F(ConvertWindowTest, ALongBatchScrollsAndItsLastRowTakesAClick)
{
    ASSERT_TRUE(vdtest::SyntheticInput::available());
    const QSize designed = window->size();
    // The window is the program's one: the next case finds it as it was,
    // empty, at its size and scrolled back up.
    const auto restore = qScopeGuard([&] {
        queue().cancelAllConvertTasks();
        for (const std::shared_ptr<ConvertTask>& task : QList(queue().convertTasks()))
            queue().removeTask(task);
        window->convertlistView()->reloadData();
        window->resize(designed);
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->scrollView()->verticalScrollBar()->maximum() == 0; }));
    });
    // It opens framed by the window manager, wholly on the screen, even
    // from a place its title bar would push past the bottom.
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
    const QRect whole = window->screen()->availableGeometry();
    window->move(whole.left() + 20, whole.bottom() - window->height());
    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return window->frameGeometry() != window->geometry() && whole.contains(window->frameGeometry());
    })) << window->frameGeometry().y();

    // A hundred jobs, at the window's smallest size.
    ASSERT_TRUE(window->addConvertTaskWithFilePath(movie("Clip.mp4", {.seconds = 0.5})));
    ASSERT_TRUE(probed());
    const QVariantMap first = queue().convertTasks().first()->info();
    for (int copy = 1; copy < 100; ++copy)
        queue().addTask(ConvertTask::taskWithInfo(first));
    ConvertlistView* list = window->convertlistView();
    list->reloadData();
    window->resize(window->minimumSize());
    QScrollArea* scroll = window->scrollView();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(vdtest::waitUntil([&] { return bar->maximum() > 0; }));
    ASSERT_EQ(list->convertTaskCells().size(), 100);
    // Rows keep their height and follow one another.
    for (qsizetype row = 1; row < 100; ++row) {
        const ConvertItemCellView* above = list->convertTaskCells().at(row - 1);
        const ConvertItemCellView* below = list->convertTaskCells().at(row);
        ASSERT_EQ(below->height(), above->height()) << row;
        ASSERT_GE(below->mapTo(list, QPoint()).y(), above->mapTo(list, QPoint(0, above->height())).y()) << row;
    }

    // The wheel over the list scrolls it down to the last row, whose
    // Convert button then takes a click.
    ConvertItemCellView* last = list->convertTaskCells().last();
    QPushButton* convert = last->convertBGView();
    const QPoint overList = scroll->viewport()->mapToGlobal(scroll->viewport()->rect().center());
    const auto lastShown = [&] {
        const QRect button(convert->mapTo(scroll->viewport(), QPoint()), convert->size());
        return scroll->viewport()->rect().contains(button);
    };
    for (int notch = 0; notch < 600 && !lastShown(); ++notch) {
        const int before = bar->value();
        vdtest::SyntheticInput::click(overList, 5);
        ASSERT_TRUE(vdtest::waitUntil([&] { return bar->value() > before || bar->value() == bar->maximum(); }))
            << "the wheel moved nothing at " << before;
    }
    ASSERT_TRUE(lastShown());
    const std::shared_ptr<ConvertTask> job = last->convertTask();
    ASSERT_EQ(job->status(), ConvertTask::Ready);
    vdtest::SyntheticInput::click(convert->mapToGlobal(convert->rect().center()));
    EXPECT_TRUE(vdtest::waitUntil([&] { return job->status() != ConvertTask::Ready; }));
}

TEST_F(ConvertWindowTest, ConvertAllConvertsEveryJobWhileTheWindowIsHidden)
{
    global->setQuality(3);
    global->setFps(25);
    global->setVideoBitRate(1500);
    const QString large = movie(
        "Clip.mp4", {.seconds = 3, .width = 1920, .height = 1080, .frameRate = 30, .audioFrequency = 440});
    const QString small =
        movie("small.mov", {.seconds = 3, .width = 640, .height = 360, .audioFrequency = 660});
    const QString silent = movie("silent.mp4", {.seconds = 3, .width = 640, .height = 360});
    // A file of the first job's name is there already and must stay as it is.
    const QString existing = home.filePath("out/Clip-custom 1.mp4");
    ASSERT_TRUE(QFile::copy(small, existing));
    const QByteArray existingDigest = digest(existing);

    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    chosen = {large, small};
    window->addFileAction();
    const std::unique_ptr<QMimeData> files = draggedFiles({silent});
    dragOver(window->convertlistView(), *files);
    drop(window->convertlistView(), *files);
    ASSERT_EQ(queue().convertTasks().size(), 3);
    ASSERT_TRUE(probed());

    window->convertBtn()->click();
    EXPECT_TRUE(window->isConvertingAll());
    EXPECT_EQ(window->convertBtn()->text(), "Cancel All");
    EXPECT_FALSE(window->addBtn()->isEnabled());
    ASSERT_TRUE(vdtest::waitUntil([] { return queue().isConverting(); }));
    // One converts, the others wait: the rows say so.
    ConvertlistView* list = window->convertlistView();
    QStringList titles;
    for (const std::shared_ptr<ConvertTask>& task : queue().convertTasks())
        titles << list->cellForTask(task)->convertTitleLabel()->text() + "/" +
                      list->cellForTask(task)->convertStatusLabel()->text();
    EXPECT_EQ(titles.count("Cancel/Waiting..."), 2) << titles.join(", ").toStdString();
    EXPECT_FALSE(list->grab().toImage().isNull());

    // Closed, the window goes on converting.
    window->closeAction();
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(vdtest::waitUntil(
        [] {
            for (const std::shared_ptr<ConvertTask>& task : queue().convertTasks()) {
                if (task->status() == ConvertTask::Failed)
                    return true;
                if (task->status() != ConvertTask::Succeeded)
                    return false;
            }
            return true;
        },
        240000));
    ASSERT_TRUE(vdtest::waitUntil([] { return !queue().isConverting(); }, 10000));
    EXPECT_FALSE(window->isConvertingAll());
    EXPECT_EQ(window->convertBtn()->text(), "Convert All");
    EXPECT_FALSE(window->convertBtn()->isEnabled());
    EXPECT_FALSE(ConvertWindow::hasConvertTask());

    struct Expected
    {
        QString source;
        QString output;
        bool sound;
    };
    const Expected expected[] = {
        {large, home.filePath("out/Clip-custom 1_1.mp4"), true},
        {small, home.filePath("out/small-custom 1.mp4"), true},
        {silent, home.filePath("out/silent-custom 1.mp4"), false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.output.toStdString());
        std::shared_ptr<ConvertTask> task;
        for (const std::shared_ptr<ConvertTask>& candidate : queue().convertTasks()) {
            if (candidate->filePath() == e.source)
                task = candidate;
        }
        ASSERT_TRUE(task);
        EXPECT_EQ(task->status(), ConvertTask::Succeeded);
        EXPECT_EQ(task->outputParams()->filePath(), e.output);
        const QJsonObject probedFile = ffprobe(e.output);
        EXPECT_TRUE(probedFile.value("format").toObject().value("format_name").toString().contains("mp4"));
        const QJsonObject video = stream(probedFile, "video");
        EXPECT_EQ(video.value("codec_name").toString(), "h264");
        EXPECT_EQ(video.value("width").toInt(), 1280);
        EXPECT_EQ(video.value("height").toInt(), 720);
        EXPECT_EQ(video.value("r_frame_rate").toString(), "25/1");
        const double kbps = video.value("bit_rate").toString().toDouble() / 1000;
        EXPECT_NEAR(kbps, 1500, 150);
        // The sound comes along as the setting asks; the engine's export
        // writes a silent track for a source without one.
        const QJsonObject sound = stream(probedFile, "audio");
        if (e.sound) {
            EXPECT_EQ(sound.value("codec_name").toString(), "aac");
            EXPECT_EQ(sound.value("sample_rate").toString(), "44100");
            EXPECT_EQ(sound.value("channels").toInt(), 2);
        }
        // The converted file joins the recordings, and its setting the recent list.
        EXPECT_TRUE(RecordFileManager::manager().fileWithPath(e.output));
        EXPECT_TRUE(VideoParamsManager::defaultManager().recentParamsArrM().contains(task->outputParams()));
        // The row shows it converted.
        EXPECT_EQ(list->cellForTask(task)->convertTitleLabel()->text(), "Open Folder");
    }
    EXPECT_EQ(digest(existing), existingDigest);

    // Deleting a converted file makes its job unfinished again.
    ASSERT_TRUE(QFile::remove(expected[2].output));
    EXPECT_TRUE(ConvertWindow::hasConvertTask());
}

// The program's end cuts the running conversion off, leaving nothing of its
// output, and the next start finds every job ready.
TEST_F(ConvertWindowTest, TheProgramsEndCutsTheRunningConversionOff)
{
    chosen = {movie("Long.mp4", {.seconds = 30, .width = 1280, .height = 720, .audioFrequency = 440}),
              movie("Next.mp4")};
    window->addFileAction();
    ASSERT_EQ(queue().convertTasks().size(), 2);
    ASSERT_TRUE(probed());
    window->convertBtn()->click();
    const QDir out(home.filePath("out"));
    const auto written = [&] {
        return out.entryList(QDir::Files | QDir::Hidden);
    };
    ASSERT_TRUE(vdtest::waitUntil([&] { return !written().isEmpty(); }, 30000)) << "no conversion began";

    window->applicationWillTerminate();
    for (const std::shared_ptr<ConvertTask>& task : queue().convertTasks())
        EXPECT_EQ(task->status(), ConvertTask::Ready) << task->filePath().toStdString();
    EXPECT_FALSE(queue().isConverting());
    EXPECT_TRUE(vdtest::waitUntil([&] { return written().isEmpty(); })) << written().join(", ").toStdString();
}

TEST_F(ConvertWindowTest, AllConvertToMakesANewGlobalSetAndOffersItToTheReadyJobs)
{
    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(window->addConvertTaskWithFilePath(movie("One.mp4")));
    ASSERT_TRUE(window->addConvertTaskWithFilePath(movie("Two.mp4")));
    ASSERT_TRUE(probed());
    const std::shared_ptr<ConvertTask> running = queue().convertTasks().at(0);
    const std::shared_ptr<ConvertTask> ready = queue().convertTasks().at(1);
    running->setStatus(ConvertTask::Failed);
    const std::shared_ptr<VideoParams> runningOutput = running->outputParams();
    QStringList events;
    SNAnalytics::setTracker([&](const QString& event, const QVariantMap& properties) {
        events << event + ":" + properties.value("Status").toString();
    });

    // Closed without a set: nothing changes.
    vdtest::click(window->settingBtn());
    ASSERT_NE(window->configContendView(), nullptr);
    EXPECT_TRUE(window->convertlistView()->disableMenu());
    EXPECT_EQ(window->configContendView()->settingConfigType(), 1u);
    vdtest::click(window->configContendView(), QPoint(4, 4));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->configContendView() == nullptr; }));
    EXPECT_FALSE(window->convertlistView()->disableMenu());
    EXPECT_EQ(queue().goableOutputParams(), global);
    EXPECT_EQ(events, QStringList({"Convert:Setting"}));
    // Where the pane lay, the list's own background is drawn again.
    const QImage after = window->grab().toImage();
    QWidget* list = window->scrollView()->viewport();
    const QPoint below = list->mapTo(window, QPoint(list->width() / 2, list->height() - 40));
    EXPECT_TRUE(vdtest::closeColour(after.pixelColor(below), QColor("#29272E"), 2))
        << after.pixelColor(below).name().toStdString();

    // A preset picked: a new global set with its values in the old folder,
    // which takes the preset's place in the store.
    vdtest::click(window->settingBtn());
    VideoConfigItem* item = presetItem(window->configContendView(), 5000);
    ASSERT_NE(item, nullptr);
    const std::shared_ptr<VideoParams> picked = item->videoParams();
    const qsizetype place = VideoParamsManager::defaultManager().allVideoParams().indexOf(picked);
    vdtest::click(item, QPoint(30, 30));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->configContendView() == nullptr; }));
    const std::shared_ptr<VideoParams> now = queue().goableOutputParams();
    EXPECT_NE(now, global);
    EXPECT_NE(now, picked);
    EXPECT_EQ(now->allValuesInfoString(), picked->allValuesInfoString());
    EXPECT_EQ(now->filePath(), home.filePath("out"));
    EXPECT_EQ(window->defaultVideoParams(), now);
    EXPECT_EQ(VideoParamsManager::defaultManager().allVideoParams().at(place), now);
    EXPECT_FALSE(VideoParamsManager::defaultManager().allVideoParams().contains(picked));

    // The jobs differ from it: the alert asks, and "YES" changes only the
    // ready job.
    FileNotFoundWindow* alert = nullptr;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (alert = shownAlert()) != nullptr; }));
    EXPECT_EQ(WindowPresentation::attachedSheet(window), alert);
    EXPECT_EQ(alert->subtitleLbl()->text(), "Do you want to apply the change to all converting tasks?");
    EXPECT_EQ(alert->cancelBtn()->text(), "No");
    EXPECT_EQ(alert->openBtn()->text(), "YES");
    const QImage shot = alert->grab().toImage();
    const QPoint yes = alert->openBtn()->mapTo(alert, alert->openBtn()->rect().center());
    EXPECT_FALSE(vdtest::closeColour(shot.pixelColor(yes), shot.pixelColor(2, 2), 8));
    alert->openFolder();
    EXPECT_EQ(WindowPresentation::attachedSheet(window), nullptr);
    EXPECT_EQ(running->outputParams(), runningOutput);
    EXPECT_NE(ready->outputParams(), now);
    EXPECT_EQ(ready->outputParams()->allValuesInfoString(), now->allValuesInfoString());
    // Two jobs, one of them different: "* Multi".
    EXPECT_EQ(window->settingBtn()->text(), "* Multi");
    SNAnalytics::setTracker({});
}

TEST_F(ConvertWindowTest, TheSettingTextFollowsTheJobsThatDiffer)
{
    ASSERT_TRUE(window->addConvertTaskWithFilePath(movie("One.mp4")));
    window->updateGobleSettings();
    EXPECT_EQ(window->settingBtn()->text(), global->description());
    // One job of its own: its set is shown and is the one the pane opens on.
    const std::shared_ptr<VideoParams> own = queue().convertTasks().first()->outputParams();
    own->setVideoBitRate(1234);
    window->updateGobleSettings();
    EXPECT_EQ(window->settingBtn()->text(), own->description());
    EXPECT_EQ(window->defaultVideoParams(), own);
    // Two jobs, one of them different: "* Multi" and the global set.
    ASSERT_TRUE(window->addConvertTaskWithFilePath(movie("Two.mp4")));
    window->updateGobleSettings();
    EXPECT_EQ(window->settingBtn()->text(), "* Multi");
    EXPECT_EQ(window->defaultVideoParams(), global);
    for (const std::shared_ptr<ConvertTask>& task : QList(queue().convertTasks()))
        queue().removeTask(task);

    // Right after a change through the button, the one job that differs does
    // not hide the new setting.
    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(window->addConvertTaskWithFilePath(movie("Three.mp4")));
    queue().convertTasks().first()->outputParams()->setVideoBitRate(4321);
    window->settingAction();
    EXPECT_TRUE(window->isFromSetting());
    VideoConfigItem* item = presetItem(window->configContendView(), 5000);
    ASSERT_NE(item, nullptr);
    vdtest::click(item, QPoint(30, 30));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->configContendView() == nullptr; }));
    EXPECT_EQ(window->settingBtn()->text(), queue().goableOutputParams()->description());
    EXPECT_FALSE(window->isFromSetting());
    // "No" leaves the job as it was.
    ASSERT_TRUE(vdtest::waitUntil([] { return shownAlert() != nullptr; }));
    shownAlert()->cancelBtnClicked();
    EXPECT_EQ(queue().convertTasks().first()->outputParams()->videoBitRate(), 4321u);
    window->updateGobleSettings();
    EXPECT_EQ(window->settingBtn()->text(), queue().convertTasks().first()->outputParams()->description());
}

TEST_F(ConvertWindowTest, ARowsEditGivesItsJobACopyOfThePickedSet)
{
    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString silent = movie("Silent.mp4", {.seconds = 2, .audioFrequency = 0});
    ASSERT_TRUE(window->addConvertTaskWithFilePath(silent));
    ASSERT_TRUE(probed());
    const std::shared_ptr<ConvertTask> task = queue().convertTasks().first();
    ConvertItemCellView* row = window->convertlistView()->cellForTask(task);
    ASSERT_NE(row, nullptr);
    vdtest::click(row->editView());
    ConfigContendView* pane = window->configContendView();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->videoParams(), task->outputParams());
    EXPECT_EQ(pane->originVideoSize(), task->inputParams()->customVideoSize());
    EXPECT_FALSE(task->outputParams()->supportAudio());

    VideoConfigItem* item = presetItem(window->configContendView(), 5000);
    ASSERT_NE(item, nullptr);
    const std::shared_ptr<VideoParams> picked = item->videoParams();
    ASSERT_TRUE(picked->supportAudio());
    vdtest::click(item, QPoint(30, 30));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->configContendView() == nullptr; }));
    EXPECT_NE(task->outputParams(), picked);
    EXPECT_EQ(task->outputParams()->videoBitRate(), 5000u);
    EXPECT_FALSE(task->outputParams()->supportAudio());
    EXPECT_TRUE(picked->supportAudio());
    EXPECT_EQ(queue().goableOutputParams(), global);
    // The job list on disk holds the new set at once.
    const QVariantList saved = platform::PropertyList::read(queue().convertDataPath())
                                   .toMap()
                                   .value(ConvertDataManager::kConvertDataTaskListKey)
                                   .toList();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first()
                  .toMap()
                  .value(ConvertTask::kConvertTaskOutputParamsKey)
                  .toMap()
                  .value(VideoParams::kVideoParamsVideoBitRateKey)
                  .toULongLong(),
              5000u);
}

// The pane as a user meets it: opened from "All Convert to" and from a
// row's Edit, its tabs clicked, a preset edited in the sheet, and closed by
// a click beside its panel; all through the display's pointer.
TEST_F(ConvertWindowTest, ThePaneAndTheSheetWorkThroughTheDisplaysPointer)
{
    ASSERT_TRUE(vdtest::SyntheticInput::available());
    const auto clickOn = [](QWidget* widget, std::optional<QPoint> local = {}) {
        vdtest::SyntheticInput::click(widget->mapToGlobal(local.value_or(widget->rect().center())));
    };
    window->setIsVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // In front, so that the display's clicks reach it. Other test programs
    // on the display may keep activation, which only the keyboard would
    // need: it is asked for, not waited on.
    const auto toFront = [](QWidget* shown) {
        shown->raise();
        shown->activateWindow();
        vdtest::waitUntil([shown] { return shown->isActiveWindow(); }, 1000);
    };
    toFront(window);
    const QString source = movie("Row.mp4");
    ASSERT_TRUE(window->addConvertTaskWithFilePath(source));
    ASSERT_TRUE(probed());
    const std::shared_ptr<ConvertTask> task = queue().convertTasks().first();
    const QString jobValues = task->outputParams()->allValuesInfoString();

    clickOn(window->settingBtn());
    ConfigContendView* pane = nullptr;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (pane = window->configContendView()) != nullptr; }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return pane->isVisible(); }));
    clickOn(pane->deviceField());
    ASSERT_TRUE(vdtest::waitUntil([&] { return pane->deviceConfigView() != nullptr; }));
    clickOn(pane->recentField());
    ASSERT_TRUE(vdtest::waitUntil([&] { return pane->recentConfigView() != nullptr; }));
    clickOn(pane->videoField());
    ASSERT_TRUE(vdtest::waitUntil([&] { return pane->videoConfigView() != nullptr; }));

    // Edit a preset: its edit button, the Low quality, Done.
    VideoConfigItem* item = presetItem(pane, 5000);
    ASSERT_NE(item, nullptr);
    const std::shared_ptr<VideoParams> preset = item->videoParams();
    ASSERT_NE(preset->qualityIndex(), CreateConvertWindow::Low);
    clickOn(item->editBtn());
    CreateConvertWindow* sheet = CreateConvertWindow::window();
    ASSERT_TRUE(vdtest::waitUntil([&] { return sheet->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    toFront(sheet);
    clickOn(sheet->qualityButtons().button(ParamsSheetQualityButtons::LowButton));
    ASSERT_TRUE(vdtest::waitUntil([&] { return sheet->videoQualityIndex() == CreateConvertWindow::Low; }));
    EXPECT_NE(preset->qualityIndex(), CreateConvertWindow::Low);
    clickOn(sheet->createButton());
    ASSERT_TRUE(vdtest::waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(preset->qualityIndex(), CreateConvertWindow::Low);
    EXPECT_TRUE(VideoParamsManager::defaultManager().allVideoParams().contains(preset));

    // A click beside the panel closes the pane without a change.
    toFront(window);
    clickOn(pane, QPoint(6, 6));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->configContendView() == nullptr; }));
    EXPECT_EQ(queue().goableOutputParams(), global);

    // The row's Edit opens the pane on the job's own set.
    ConvertItemCellView* row = window->convertlistView()->cellForTask(task);
    ASSERT_NE(row, nullptr);
    clickOn(row->editView());
    ASSERT_TRUE(vdtest::waitUntil([&] { return (pane = window->configContendView()) != nullptr; }));
    EXPECT_EQ(pane->videoParams(), task->outputParams());
    clickOn(pane, QPoint(6, 6));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->configContendView() == nullptr; }));
    EXPECT_EQ(task->outputParams()->allValuesInfoString(), jobValues);
}

} // namespace app
