#include "app/base/ResolutionPresets.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/ConvertDataManager.h"
#include "app/library/RecordFileManager.h"

#include "ScriptedConversions.h"
#include "support/ChildTestRun.h"
#include "support/MediaFixture.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace app {

namespace {

constexpr const char* kCrashOrder = "VD_CONVERTER_CRASH_ORDER";
const QString kUsersName = QStringLiteral("Clip-custom 1");

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

bool ended(const ConvertTaskPtr& task)
{
    return task->status() == ConvertTask::Succeeded || task->status() == ConvertTask::Failed;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Real conversions through the engine's converter, into a folder where the
// user already has a file of the name the jobs are given.
class ConvertRealFilesTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        QDir().mkpath(outputFolder);
        QFile users(usersFile);
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write(QByteArray(4096, 'u'));
        users.close();
        usersContent = contentOf(usersFile);
    }

    QString source(const QString& name, const vdtest::MediaSpec& spec) const
    {
        const QString path = home.filePath("in/" + name);
        QDir().mkpath(home.filePath("in"));
        EXPECT_TRUE(vdtest::makeMedia(path, spec));
        return path;
    }

    // A probed job with its own output set for "HD 480P".
    static ConvertTaskPtr probedJob(ConvertDataManager& queue, const QString& path, const QString& name)
    {
        const ConvertTaskPtr task = queue.createTaskWithFilePath(path, queue.goableOutputParams()->copy());
        task->setFileName(name);
        task->outputParams()->setQuality(ResolutionPresets::HD480P);
        EXPECT_TRUE(
            vdtest::waitUntil([&] { return !task->inputParams()->customVideoSize().isEmpty(); }, 20000));
        return task;
    }

    const QString listPath = home.filePath("Library/Vidlark Dedudo Converter.data");
    const QString outputFolder = home.filePath("out");
    const QString usersFile = outputFolder + "/" + kUsersName + ".mp4";
    QByteArray usersContent;
};

TEST_F(ConvertRealFilesTest, TheUsersFileStaysWhateverTheJobDoes)
{
    const QString path =
        source("clip.mp4", {.seconds = 2, .width = 640, .height = 360, .audioFrequency = 440});
    ConvertDataManager queue(listPath);
    queue.goableOutputParams()->setFilePath(outputFolder);

    // Cancelled while converting.
    const ConvertTaskPtr task = probedJob(queue, path, kUsersName);
    queue.startConvertWithTask(task);
    ASSERT_EQ(task->status(), ConvertTask::Converting);
    queue.cancelConvertWithTask(task);
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return entriesOf(outputFolder) == QStringList{kUsersName + ".mp4"};
    })) << entriesOf(outputFolder).join(", ").toStdString();
    EXPECT_EQ(task->status(), ConvertTask::Ready);

    // Failed: a job restored without its probe has no size to convert to.
    const ConvertTaskPtr unprobed = ConvertTask::taskWithInfo(task->info());
    unprobed->setInputParams(nullptr);
    queue.addTask(unprobed);
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(ConvertDataManager::kIdleDelay));
    queue.startConvertWithTask(unprobed);
    ASSERT_TRUE(vdtest::waitUntil([&] { return ended(unprobed); }, 20000));
    EXPECT_EQ(unprobed->status(), ConvertTask::Failed);
    EXPECT_EQ(entriesOf(outputFolder), QStringList{kUsersName + ".mp4"});

    // Finished: the new file takes a free name beside the user's, joins the
    // recordings and its output set heads the recent list.
    ASSERT_TRUE(vdtest::waitUntil([&] { return !queue.isConverting(); }));
    queue.startConvertWithTask(task);
    ASSERT_TRUE(vdtest::waitUntil([&] { return ended(task); }, 60000));
    ASSERT_EQ(task->status(), ConvertTask::Succeeded);
    const QString written = outputFolder + "/" + kUsersName + "_1.mp4";
    EXPECT_EQ(task->outputParams()->filePath(), written);
    EXPECT_EQ(entriesOf(outputFolder), (QStringList{kUsersName + ".mp4", kUsersName + "_1.mp4"}));
    EXPECT_NE(RecordFileManager::manager().fileWithPath(written), nullptr);
    EXPECT_EQ(VideoParamsManager::defaultManager().recentParamsArrM().first(), task->outputParams());
    const vdtest::DecodedStream picture = vdtest::decodeStream(written, vdtest::StreamKind::Picture);
    EXPECT_NEAR(picture.seconds, 2.0, 0.2);

    EXPECT_EQ(contentOf(usersFile), usersContent);
}

// The child: converts three jobs one after another until its parent kills it.
TEST(ConverterCrashChild, ConvertsUntilKilled)
{
    const QByteArray order = qgetenv(kCrashOrder);
    if (order.isEmpty())
        GTEST_SKIP() << "runs only as the child process of the crash test";
    const QStringList paths = QString::fromLocal8Bit(order).split(QLatin1Char('\n'));
    ConvertDataManager queue(paths.at(0));
    queue.goableOutputParams()->setFilePath(paths.at(1));
    QList<ConvertTaskPtr> tasks;
    for (const QString& source : paths.mid(2)) {
        const ConvertTaskPtr task = queue.createTaskWithFilePath(source, queue.goableOutputParams()->copy());
        task->setFileName(tasks.isEmpty() ? kUsersName : QFileInfo(source).baseName());
        ASSERT_TRUE(
            vdtest::waitUntil([&] { return !task->inputParams()->customVideoSize().isEmpty(); }, 20000));
        tasks << task;
    }
    for (const ConvertTaskPtr& task : tasks)
        queue.startConvertWithTask(task);
    const ConvertTaskPtr first = tasks.first();
    ASSERT_TRUE(vdtest::waitUntil([&] { return first->progress() > 0.02f || ended(first); }, 120000));
    ASSERT_EQ(first->status(), ConvertTask::Converting);
    vdtest::ChildTestRun::reportToParent(QStringLiteral("converting"),
                                         {QStringLiteral("writing=") + first->writingPath()});
    vdtest::waitUntil([] { return false; }, 600000);
}

TEST_F(ConvertRealFilesTest, AKilledQueueComesBackWithEveryJobAndNoLeftovers)
{
    const QString longOne = source(
        "long.mp4", {.seconds = 30, .width = 1280, .height = 720, .frameRate = 30, .audioFrequency = 440});
    const QString second = source("second.mp4", {.seconds = 1, .audioFrequency = 440});
    const QString silent = source("silent.mkv", {.seconds = 1});

    vdtest::ChildTestRun child(QStringLiteral("ConverterCrashChild.ConvertsUntilKilled"), kCrashOrder,
                               QStringList{listPath, outputFolder, longOne, second, silent}.join('\n'));
    const auto report = child.waitForReport(QStringLiteral("converting"), 180000);
    ASSERT_TRUE(report.has_value()) << child.output();
    const QString writing = report->value(QStringLiteral("writing"));
    ASSERT_FALSE(writing.isEmpty()) << child.output();
    EXPECT_EQ(QFileInfo(writing).absolutePath(), outputFolder);
    EXPECT_TRUE(QFileInfo::exists(writing));
    child.kill();
    EXPECT_GT(entriesOf(outputFolder).size(), 1); // the conversion's own files are still there

    test::FakeClock clock;
    ConvertDataManager restarted(listPath, clock.scheduler());
    ASSERT_EQ(restarted.convertTasks().size(), 3);
    QStringList names;
    for (const ConvertTaskPtr& task : restarted.convertTasks()) {
        names << task->fileName();
        EXPECT_EQ(task->status(), ConvertTask::Ready) << task->fileName().toStdString();
        EXPECT_TRUE(task->writingPath().isEmpty());
    }
    EXPECT_EQ(names, (QStringList{"silent", "second", kUsersName}));
    EXPECT_EQ(entriesOf(outputFolder), QStringList{kUsersName + ".mp4"});
    EXPECT_EQ(contentOf(usersFile), usersContent);
    EXPECT_FALSE(restarted.isConverting());
}

} // namespace

} // namespace app
