#include "app/converter/ConvertItemCellView.h"
#include "app/base/VideoParams.h"
#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertItemDelegate.h"
#include "app/converter/ConvertTask.h"
#include "app/converter/ConverterHandOffs.h"
#include "app/library/PlayerWindowBase.h"
#include "app/ui/BasePopView.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/LayerStyle.h"
#include "engine/views/QVPlayerView.h"

#include "support/DecodedPlayerItems.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

namespace {

// What the row asked of its list.
struct DelegateCalls : ConvertItemDelegate
{
    QStringList calls;
    std::int32_t lastStatus = -1;
    void convertItem(ConvertItemCellView*, std::int32_t status) override
    {
        calls << "convert";
        lastStatus = status;
    }
    void convertItemDidEdit(ConvertItemCellView*) override { calls << "edit"; }
    void convertItemDidRemove(ConvertItemCellView*) override { calls << "remove"; }
    void convertItemNeedRemoveAll(ConvertItemCellView*) override { calls << "removeAll"; }
};

QColor pixelAt(QWidget* view, QPoint point)
{
    return view->grab().toImage().pixelColor(point);
}

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class ConvertRow : public vdtest::TempHomeTest
{
protected:
    // A job for `source` whose sets are given here rather than probed.
    std::shared_ptr<ConvertTask> job(const QString& source, std::int32_t status = ConvertTask::Ready)
    {
        auto output = VideoParams::defaultParamsForFileType("MP4");
        output->setFilePath(home.filePath("out"));
        const std::shared_ptr<ConvertTask> task = ConvertTask::taskWithFilePath(source, output);
        auto input = std::make_shared<VideoParams>();
        input->setFilePath(source);
        input->setFileType("MOV");
        input->setCustomVideoSize(QSizeF(1920, 1080));
        input->setDuration(61.5f);
        input->setFileSize(1024ull * 1024 * 1024);
        input->setVideoBitRate(5000);
        input->setSupportAudio(true);
        input->setAudioFormart("AAC");
        input->setAudioChannel("Stereo");
        task->setInputParams(input);
        task->setFileName("Clip-custom 1");
        task->setStatus(status);
        return task;
    }

    QString movie(const QString& name, bool sound = true)
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(vdtest::makeMedia(
            path, {.seconds = 3, .width = 320, .height = 180, .audioFrequency = sound ? 440 : 0}));
        return path;
    }

    vdtest::DecodedPlayerItems playerItems;
    ConvertItemCellView row;
    DelegateCalls delegate;
};

TEST_F(ConvertRow, TheColumnsShowTheInputTheOutputAndTheEstimate)
{
    const std::shared_ptr<ConvertTask> task = job(home.filePath("missing.mov"));
    auto& output = *task->outputParams();
    output.setQuality(3);
    output.setVideoBitRate(7872);
    output.setAudioBitRate(128);
    task->inputParams()->setDuration(1024.4f);
    row.setConvertTask(task);

    EXPECT_EQ(row.inputFormatField()->text(), "MOV");
    EXPECT_EQ(row.inputSizeField()->text(), "1920x1080");
    EXPECT_EQ(row.inputLengthField()->text(), "17:04");
    EXPECT_EQ(row.inputFileSizeField()->text(), "1024.00 M");
    EXPECT_EQ(row.outputFormatField()->text(), "MP4");
    EXPECT_EQ(row.outputSizeField()->text(), "1280x720");
    EXPECT_EQ(row.outputLengthField()->text(), "17:04");
    // 8000 kbit/s for 1024.4 s.
    EXPECT_EQ(row.outputFileSizeField()->text(), "1000.39 M");
    EXPECT_EQ(output.fileSize(), 1000u);
    EXPECT_EQ(row.audioPopView()->items(), QStringList{"AAC,Stereo"});
    EXPECT_EQ(row.videoNameField()->text(), "Clip-custom 1.mp4");

    // Larger and shorter inputs, no sound, and the source's own rate.
    task->inputParams()->setFileSize(1025ull * 1024 * 1024);
    task->inputParams()->setDuration(0.6f);
    task->inputParams()->setSupportAudio(false);
    output.setVideoBitRate(VideoParams::kSourceVideoBitRate);
    row.setConvertTask(task);
    EXPECT_EQ(row.inputFileSizeField()->text(), "1.00 G");
    EXPECT_EQ(row.inputLengthField()->text(), "--:--:--");
    EXPECT_EQ(row.outputLengthField()->text(), "--:--:--");
    EXPECT_EQ(row.outputFileSizeField()->text(), QString::asprintf("%.2f M", 5128 * 0.125 * 0.6 / 1024));
    EXPECT_EQ(row.audioPopView()->items(), QStringList{"None"});
}

TEST_F(ConvertRow, AJobThatCannotBeConvertedIsStruckThroughAndDimmed)
{
    row.setConvertTask(job(home.filePath("gone.mp4")));
    EXPECT_TRUE(row.videoNameField()->font().strikeOut());
    EXPECT_DOUBLE_EQ(alphaValue(&row), 0.6);

    row.setConvertTask(job(movie("there.mp4")));
    EXPECT_FALSE(row.videoNameField()->font().strikeOut());
    EXPECT_DOUBLE_EQ(alphaValue(&row), 1.0);
    // Its thumbnail comes from the file.
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return row.artWorkView() && row.artWorkView()->pixmap().width() > 0; }, 15000));
}

TEST_F(ConvertRow, TheStatusAreaShowsEachStateAndDrawsIt)
{
    const QString source = movie("state.mp4");
    const QString converted = home.filePath("converted.mp4");
    ASSERT_TRUE(QFile::copy(source, converted));
    row.resize(900, ConvertItemRules::kRowHeight);
    ASSERT_TRUE(vdtest::showPassive(&row));

    struct Case
    {
        std::int32_t status;
        bool convertedThere;
        const char* title;
        const char* statusText;
        bool edit;
        bool progress;
        int height;
        QColor face; // sampled inside the button, left of its title
    };
    const QColor background("#29272E");
    // The accent, faint, over the row.
    const QColor tinted(44, 55, 76);
    const Case cases[] = {
        {ConvertTask::Ready, false, "Convert", "", true, false, 42, tinted},
        {ConvertTask::Waiting, false, "Cancel", "Waiting...", false, false, 36, background},
        {ConvertTask::Converting, false, "Cancel", "", false, true, 42, background},
        {ConvertTask::Succeeded, true, "Open Folder", "Succeeded", false, false, 36, QColor("#3B99FC")},
        {ConvertTask::Succeeded, false, "Convert", "", true, false, 42, tinted},
        {ConvertTask::Failed, false, "Retry", "Failed", true, false, 36, background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " converted " << c.convertedThere);
        const std::shared_ptr<ConvertTask> task = job(source, c.status);
        task->outputParams()->setFilePath(c.convertedThere ? converted : home.filePath("deleted.mp4"));
        row.setConvertTask(task);
        row.setRowIndex(0);
        EXPECT_TRUE(row.convertBGView()->isVisible());
        EXPECT_EQ(row.convertTitleLabel()->text(), c.title);
        EXPECT_EQ(row.convertStatusLabel()->isVisible(), *c.statusText != 0);
        EXPECT_EQ(row.convertStatusLabel()->text(), c.statusText);
        EXPECT_EQ(row.editView()->isVisible(), c.edit);
        EXPECT_EQ(row.audioPopView()->isVisible(), c.edit);
        EXPECT_EQ(row.progressView()->isVisible(), c.progress);
        EXPECT_EQ(row.convertTimeLabel()->isVisible(), c.progress);
        EXPECT_EQ(row.convertBGView()->height(), c.height);
        QPushButton* face = row.convertBGView();
        const QColor drawn = pixelAt(&row, face->mapTo(&row, QPoint(6, face->height() / 2)));
        EXPECT_TRUE(near(drawn, c.face)) << drawn.name().toStdString();
    }

    // A status no job takes leaves the whole area hidden.
    row.setConvertTask(job(source, 7));
    EXPECT_FALSE(row.convertBGView()->isVisible());
    EXPECT_FALSE(row.convertStatusLabel()->isVisible());
    EXPECT_FALSE(row.editView()->isVisible());
}

TEST_F(ConvertRow, RowsAlternateAndTheirButtonsAndMenuReachTheList)
{
    const std::shared_ptr<ConvertTask> task = job(movie("menu.mp4"), ConvertTask::Failed);
    row.setConvertTask(task);
    row.setDelegate(&delegate);
    for (const auto& [index, colour] :
         {std::pair{0, "#29272E"}, std::pair{1, "#201F24"}, std::pair{4, "#29272E"}}) {
        row.setRowIndex(index);
        EXPECT_EQ(layerOf(row.contendView()).background, QColor(colour)) << index;
    }

    row.convertBGView()->click();
    row.editView()->click();
    row.closeConvertBtn()->click();
    EXPECT_EQ(delegate.calls, QStringList({"convert", "edit", "remove"}));
    EXPECT_EQ(delegate.lastStatus, ConvertTask::Failed);

    // The menu's items are enabled as it opens.
    ASSERT_TRUE(row.menu());
    const QList<QAction*> items = row.menu()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), "Convert Now");
    EXPECT_EQ(items[4]->text(), "Clear All");
    task->setStatus(ConvertTask::Converting);
    emit row.menu()->aboutToShow();
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isEnabled());
    EXPECT_FALSE(items[3]->isEnabled());
    task->setStatus(ConvertTask::Ready);
    emit row.menu()->aboutToShow();
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(items[3]->isEnabled());
    items[4]->trigger();
    EXPECT_EQ(delegate.calls.last(), "removeAll");

    // While the list withdraws the menus the row has none.
    row.setDisableMenu(true);
    EXPECT_EQ(row.menu(), nullptr);
    row.setDisableMenu(false);
    EXPECT_NE(row.menu(), nullptr);
}

TEST_F(ConvertRow, TheRowFollowsItsOwnJobsNotifications)
{
    const std::shared_ptr<ConvertTask> task = job(movie("noted.mp4"), ConvertTask::Converting);
    const std::shared_ptr<ConvertTask> other = job(home.filePath("other.mp4"), ConvertTask::Converting);
    row.setConvertTask(task);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();

    task->setProgress(0.42f);
    task->setRemainingTime(125);
    center.postNotificationName(ConvertDataManager::kConvertProgressChangeNotification, task.get());
    EXPECT_EQ(row.progressField()->text(), "42%");
    EXPECT_EQ(row.convertTimeLabel()->text(), "02 min(s)  05 sec(s) left");
    other->setProgress(0.9f);
    center.postNotificationName(ConvertDataManager::kConvertProgressChangeNotification, other.get());
    EXPECT_EQ(row.progressField()->text(), "42%");

    task->setStatus(ConvertTask::Failed);
    center.postNotificationName(ConvertDataManager::kConvertFailedNotification, task.get());
    EXPECT_EQ(row.progressField()->text(), "0%");
    EXPECT_EQ(row.convertTitleLabel()->text(), "Retry");
}

TEST_F(ConvertRow, PlayOpensAPlayerAndALostFileOffersRemoval)
{
    bool miniaturised = false;
    ConverterHandOffs::shared().miniaturizeMainWindow = [&] {
        miniaturised = true;
    };
    vdtest::HostWindow host(QPoint(40, 40), QSize(900, 200));
    auto* shown = new ConvertItemCellView(&host);
    shown->resize(900, ConvertItemRules::kRowHeight);
    shown->setDelegate(&delegate);
    ASSERT_TRUE(vdtest::showPassive(&host));

    // Sound alone opens nothing, and leaves the home window where it is.
    ASSERT_TRUE(
        vdtest::makeMedia(home.filePath("tone.m4a"), {.seconds = 2, .audioFrequency = 440, .video = false}));
    shown->setConvertTask(job(home.filePath("tone.m4a")));
    shown->playAction();
    EXPECT_FALSE(miniaturised);
    EXPECT_FALSE(PlayerWindowBase::hasPlayWindow());

    shown->setConvertTask(job(movie("play.mp4")));
    shown->playAction();
    EXPECT_TRUE(miniaturised);
    ASSERT_TRUE(vdtest::waitUntil([] { return PlayerWindowBase::frontPlayer() != nullptr; }, 10000));
    vdtest::deleteTopLevels<PlayerWindowBase>();

    // A source that has gone: the alert, and "Confirm" removes the job.
    shown->setConvertTask(job(home.filePath("lost.mp4")));
    shown->openFolder();
    FileNotFoundWindow* alert = nullptr;
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return (alert = vdtest::shownTopLevel<FileNotFoundWindow>()) != nullptr; }));
    EXPECT_EQ(alert->subtitleLbl()->text(), "The video file is damaged. Do you want to remove?");
    alert->openFolder();
    EXPECT_EQ(delegate.calls, QStringList{"remove"});
    ConverterHandOffs::shared().miniaturizeMainWindow = {};
}

TEST_F(ConvertRow, MovingOverTheThumbnailScrubsAPreviewThatGoesWithThePointer)
{
    if (!vdtest::SyntheticInput::available())
        GTEST_SKIP() << "no XTEST";
    vdtest::HostWindow host(QPoint(0, 0), QSize(900, 200));
    auto* shown = new ConvertItemCellView(&host);
    shown->resize(900, ConvertItemRules::kRowHeight);
    shown->setConvertTask(job(movie("scrub.mp4")));
    vdtest::moveClearOfPointer(&host);
    ASSERT_TRUE(vdtest::showPassive(&host));

    QWidget* thumbnail = shown->videoBGView();
    const QPoint start = thumbnail->mapToGlobal(QPoint(10, thumbnail->height() / 2));
    vdtest::SyntheticInput::moveTo(start - QPoint(0, 200));
    vdtest::SyntheticInput::moveTo(start);
    ASSERT_TRUE(vdtest::waitUntil([&] { return shown->playerView() != nullptr; }));
    EXPECT_TRUE(shown->closeConvertBtn()->isVisible());
    // Once the preview knows its file, moving deeper into the picture seeks
    // it on and the marker follows.
    ASSERT_TRUE(vdtest::waitUntil([&] { return shown->playerView()->duration() > 0; }, 10000));
    for (int step = 1; step <= 8 && !shown->videoPreMarkView()->isVisible(); ++step) {
        vdtest::SyntheticInput::moveTo(start + QPoint(step * 25, 0));
        vdtest::spin(150);
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return shown->videoPreMarkView()->isVisible(); }));
    EXPECT_GT(shown->playerView()->currentTime(), 0.1f);
    EXPECT_NEAR(shown->videoPreMarkView()->geometry().center().x(),
                thumbnail->mapFromGlobal(QCursor::pos()).x(), 2);
    const QPointer<engine::QVPlayerView> preview = shown->playerView();

    // Leaving the row drops the preview and shows the thumbnail again.
    vdtest::SyntheticInput::moveTo(host.geometry().bottomRight() + QPoint(100, 100));
    ASSERT_TRUE(vdtest::waitDeleted(preview));
    EXPECT_FALSE(shown->closeConvertBtn()->isVisible());
    EXPECT_FALSE(shown->videoPreMarkView()->isVisible());
}

} // namespace app
