#include "app/recorders/ScreenRecorderWindow.h"

#include "app/base/SnapwellModel.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/ScreenRecordDiskAlertWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/settings/GeneralSettings.h"
#include "platform/foundation/Error.h"
#include "support/MovieChecks.h"
#include "support/TempHome.h"
#include "support/TmpfsMount.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace app {

namespace {

struct DiskTestCompletion
{
    QUrl video;
    std::optional<platform::Error> error;
};

QList<ScreenRecordDiskAlertWindow*> shownDiskAlerts()
{
    QList<ScreenRecordDiskAlertWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<ScreenRecordDiskAlertWindow*>(widget); alert && alert->isVisible())
            found.append(alert);
    }
    return found;
}

// Writes into `path` until the disk takes no more; the bytes written.
qint64 fillDisk(const QString& path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return 0;
    const QByteArray block(1 << 20, 'x');
    qint64 written = 0;
    for (;;) {
        const qint64 n = filler.write(block);
        if (n <= 0 || !filler.flush())
            break;
        written += n;
    }
    return written;
}

// The recorder window with its recording folder on a small disk of its own,
// measured for real: the free space the window sees is that disk's, not the
// home folder's.
class RecorderDiskSpaceTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        // An alert another test left for deferred deletion is no alert of ours.
        dropDiskAlerts();
        previousFolder = SnapwellModel::shareModel().defaultRecordFilePath();
        GeneralSettings::defaults().setShowTimerAnimated(false);
        GeneralSettings::defaults().setRecordAudioType(0);
    }

    void TearDown() override
    {
        window.reset();
        dropDiskAlerts();
        SnapwellModel::shareModel().setDefaultRecordFilePath(previousFolder);
        disk.reset();
    }

    static void dropDiskAlerts()
    {
        for (ScreenRecordDiskAlertWindow* alert : shownDiskAlerts())
            delete alert;
        vdtest::spin(50);
    }

    // Mounts the disk, makes it the recording folder and opens the window on
    // it, set to record pictures only. False when the disk cannot be mounted.
    bool openWindowOnDisk(int megabytes)
    {
        disk = std::make_unique<vdtest::TmpfsMount>(home.filePath("Disk"), megabytes);
        if (!disk->mounted())
            return false;
        SnapwellModel::shareModel().setDefaultRecordFilePath(disk->path());
        window.reset(ScreenRecorderWindow::window());
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setIsHaveAudioPrivity(true);
        window->setComplention(
            [this](const QUrl& video, const QUrl&, const std::optional<platform::Error>& error) {
                completions.append({video, error});
            });
        window->start();
        window->setRecordType(0);
        window->setAudioDevice(std::nullopt);
        window->selectView()->selectCropRect(QRectF(100, 100, 320, 240));
        return true;
    }

    QString previousFolder;
    std::unique_ptr<vdtest::TmpfsMount> disk;
    std::unique_ptr<ScreenRecorderWindow> window;
    QList<DiskTestCompletion> completions;
};

TEST_F(RecorderDiskSpaceTest, TooSmallADiskRefusesToRecord)
{
    if (!openWindowOnDisk(600))
        GTEST_SKIP() << disk->reason().toStdString();
    window->recordAction();

    EXPECT_FALSE(window->isRecording());
    const QList<ScreenRecordDiskAlertWindow*> alerts = shownDiskAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->alertType(), 3);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(completions[0].video.isEmpty());
    EXPECT_FALSE(completions[0].error.has_value());
    EXPECT_TRUE(QDir(disk->path()).isEmpty()) << "nothing was written";
}

TEST_F(RecorderDiskSpaceTest, RecordingThatFillsTheDiskEndsWithTheFullDiskAlertAndAPlayableMovie)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    if (!openWindowOnDisk(800))
        GTEST_SKIP() << disk->reason().toStdString();
    window->recordAction();

    // Over 700 MB but little: the user is told how long that lasts and asked.
    ScreenRecordDiskAlertWindow* estimate = window->diskAlertWindow();
    ASSERT_NE(estimate, nullptr);
    EXPECT_EQ(estimate->alertType(), 1);
    EXPECT_TRUE(estimate->subTextLabel()->text().contains("0.8GB"))
        << estimate->subTextLabel()->text().toStdString();
    EXPECT_FALSE(window->isRecording());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(estimate));
    ASSERT_EQ(estimate->sureBtn()->text(), "Continue Recording");
    vdtest::click(estimate->sureBtn());
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 1.0f; }, 10000));

    // Something else takes the rest of the disk while the recording runs.
    EXPECT_GT(fillDisk(disk->path() + "/filler"), 500'000'000);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !completions.isEmpty(); }, 30000));

    ASSERT_EQ(completions.size(), 1);
    ASSERT_TRUE(completions[0].error.has_value());
    EXPECT_EQ(completions[0].error->code, -11807); // the capture layer's full disk
    const QString movie = completions[0].video.toLocalFile();
    EXPECT_TRUE(movie.startsWith(disk->path())) << movie.toStdString();
    const vdtest::DecodedStream decoded = vdtest::decodeStream(movie, vdtest::StreamKind::Picture);
    EXPECT_EQ(decoded.errors, QString());
    EXPECT_GT(decoded.seconds, 0.5);
    EXPECT_FALSE(window->isRecording());

    const QList<ScreenRecordDiskAlertWindow*> alerts = shownDiskAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->alertType(), 2);
    EXPECT_NE(alerts[0], estimate);
}

} // namespace

} // namespace app
