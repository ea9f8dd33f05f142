#include "app/converter/ConvertDataManager.h"
#include "app/base/ResolutionPresets.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include "ScriptedConversions.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace app {

namespace {

using test::ScriptedTranscoder;
using test::ScriptedTranscoders;

class ConvertDataManagerTest : public vdtest::TempHomeTest
{
protected:
    ConvertDataManagerTest()
    {
        queue->goableOutputParams()->setFilePath(outputFolder);
        queue->setConvertListChangeHandle(
            [this](int reason) { events << QStringLiteral("reason %1").arg(reason); });
        for (const QString& name :
             {ConvertDataManager::kConvertStatusChangeNoti, ConvertDataManager::kConvertFinishNotification,
              ConvertDataManager::kConvertFailedNotification}) {
            observers.push_back(platform::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this, name](const platform::Notification& note) {
                    events << name + QLatin1Char(' ') + nameOf(note.object);
                }));
        }
    }

    // A job for a new source, probed as a 1920x1080 movie.
    ConvertTaskPtr job(const QString& name)
    {
        const ConvertTaskPtr task =
            queue->createTaskWithFilePath(test::sourceFile(home.filePath("in"), name + ".mov"));
        task->setFileName(name);
        task->setOutputParams(queue->goableOutputParams()->copy());
        ScriptedTranscoders::of(task).answerProbe();
        queue->saveData();
        return task;
    }

    QString nameOf(const void* task) const
    {
        for (const ConvertTaskPtr& listed : queue->convertTasks()) {
            if (listed.get() == task)
                return listed->fileName();
        }
        return task ? QStringLiteral("?") : QStringLiteral("none");
    }

    // What was told since the last look.
    QStringList told() { return std::exchange(events, {}); }

    QVariantMap listFile() const { return platform::PropertyList::read(listPath).toMap(); }

    ScriptedTranscoders transcoders;
    test::FakeClock clock;
    const QString listPath = home.filePath("Library/Vidlark Dedudo Converter.data");
    const QString outputFolder = home.filePath("out");
    std::unique_ptr<ConvertDataManager> queue =
        std::make_unique<ConvertDataManager>(listPath, clock.scheduler());
    QStringList events;
    std::vector<platform::ObserverToken> observers;
};

TEST_F(ConvertDataManagerTest, JobNamesNeverRepeat)
{
    EXPECT_EQ(queue->validTaskFileNameFromOriginalName("Clip"), "Clip-custom 1");
    job("Clip-custom 1");
    EXPECT_EQ(queue->validTaskFileNameFromOriginalName("Clip"), "Clip-custom-2");
    job("Clip-custom-2");
    EXPECT_EQ(queue->validTaskFileNameFromOriginalName("Clip"), "Clip-custom-3");
    EXPECT_EQ(queue->validTaskFileNameFromOriginalName("clip"), "clip-custom 1");
}

TEST_F(ConvertDataManagerTest, AStartingJobWorksOutItsSizeRateAndKeyFrames)
{
    // A 1920x1080 source at 4321 kbps to "HD 720P" at 30 fps, H264 in MP4.
    const std::tuple<std::uint64_t, std::uint64_t, float> cases[] = {
        {0, 7500, 30.0f},                                              // Auto: one key frame a second
        {VideoParams::kSourceVideoBitRate, 4321, 30.0f * 7500 / 4321}, // the source's rate
        {15000, 15000, 15.0f},
    };
    for (const auto& [asked, used, interval] : cases) {
        const ConvertTaskPtr task = job("Clip");
        task->outputParams()->setQuality(ResolutionPresets::HD720P);
        task->outputParams()->setVideoBitRate(asked);
        queue->startConvertWithTask(task);

        const ScriptedTranscoder& transcoder = ScriptedTranscoders::of(task);
        ASSERT_TRUE(transcoder.output);
        EXPECT_EQ(transcoder.output->outputSize, QSizeF(1280, 720));
        EXPECT_EQ(transcoder.output->videoBitRate, std::int64_t(used));
        EXPECT_FLOAT_EQ(transcoder.interval, interval);
        EXPECT_EQ(transcoder.output->videoCodec, "H264");
        EXPECT_EQ(transcoder.output->frameRate, 30.0f);
        EXPECT_EQ(transcoder.output->audioCodec, "AAC");
        EXPECT_EQ(transcoder.output->sampleRate, 44100);
        EXPECT_EQ(transcoder.output->channel, "Stereo");
        EXPECT_EQ(transcoder.output->audioBitRate, 128);
        EXPECT_EQ(transcoder.maxConvertTime, 0.0f);
        // The resolved rate is kept, in the job and in the file.
        EXPECT_EQ(task->outputParams()->videoBitRate(), used);
        const QVariantMap stored = listFile()
                                       .value(ConvertDataManager::kConvertDataTaskListKey)
                                       .toList()
                                       .first()
                                       .toMap()
                                       .value(ConvertTask::kConvertTaskOutputParamsKey)
                                       .toMap();
        EXPECT_EQ(stored.value(VideoParams::kVideoParamsVideoBitRateKey).toULongLong(), used);
        queue->cancelAllConvertTasks();
    }
}

TEST_F(ConvertDataManagerTest, OutputsGetFreeNamesInTheGlobalFolder)
{
    test::sourceFile(outputFolder, "Clip-custom 1.mp4");
    const ConvertTaskPtr first = job("Clip-custom 1");
    first->outputParams()->setFilePath(home.filePath("elsewhere"));
    queue->startConvertWithTask(first);
    EXPECT_EQ(ScriptedTranscoders::of(first).output->outputPath, outputFolder + "/Clip-custom 1_1.mp4");
    queue->cancelConvertWithTask(first);

    test::sourceFile(outputFolder, "Clip-custom 1_1.mp4");
    queue->startConvertWithTask(first);
    EXPECT_EQ(ScriptedTranscoders::of(first).output->outputPath, outputFolder + "/Clip-custom 1_2.mp4");
    queue->cancelConvertWithTask(first);

    // A name read from a damaged list cannot leave the folder.
    const ConvertTaskPtr stored = ConvertTask::taskWithInfo({
        {ConvertTask::kConvertTaskFilePathKey, first->filePath()},
        {ConvertTask::kConvertTaskFileNameKey, "../x"},
        {ConvertTask::kConvertTaskOutputParamsKey, first->outputParams()->info()},
    });
    queue->addTask(stored);
    queue->startConvertWithTask(stored);
    const QFileInfo written(ScriptedTranscoders::of(stored).output->outputPath);
    EXPECT_EQ(written.absolutePath(), outputFolder);
    EXPECT_TRUE(QRegularExpression("^\\d{14}\\.mp4$").match(written.fileName()).hasMatch())
        << written.fileName().toStdString();
}

TEST_F(ConvertDataManagerTest, JobsRunOneAtATimeWithPausesBetween)
{
    const ConvertTaskPtr a = job("A");
    const ConvertTaskPtr b = job("B");
    const ConvertTaskPtr c = job("C");
    told();

    queue->startConvertWithTask(a);
    EXPECT_EQ(a->status(), ConvertTask::Converting);
    EXPECT_TRUE(queue->isConverting());
    queue->startConvertWithTask(b, 2.5f);
    queue->startConvertWithTask(c);
    queue->startConvertWithTask(c); // already waiting: ignored
    EXPECT_EQ(told(), (QStringList{"kConvertStatusChangeNoti A", "reason 0", "kConvertStatusChangeNoti B",
                                   "reason 0", "kConvertStatusChangeNoti C", "reason 0"}));
    EXPECT_EQ(queue->waitingConvertTasks(), (QList<ConvertTaskPtr>{a, b, c}));
    EXPECT_EQ(b->status(), ConvertTask::Waiting);
    EXPECT_FALSE(queue->convertFinish());

    float reported = -1;
    queue->setConvertProgressHander([&](const ConvertTaskPtr& task, float progress) {
        EXPECT_EQ(task, a);
        reported = progress;
    });
    int progressPosts = 0;
    const platform::ObserverToken progressObserver =
        platform::NotificationCenter::defaultCenter().addObserverForName(
            ConvertDataManager::kConvertProgressChangeNotification, a.get(),
            [&](const platform::Notification&) { ++progressPosts; });
    ScriptedTranscoders::of(a).progress(0.25f, 9.0f);
    EXPECT_EQ(a->progress(), 0.25f);
    EXPECT_EQ(a->remainingTime(), 9.0f);
    EXPECT_EQ(reported, 0.25f);
    EXPECT_EQ(progressPosts, 1);

    QStringList completions;
    queue->setConvertComplentionHander([&](const ConvertTaskPtr& task, const QString& path, bool success) {
        completions
            << QStringLiteral("%1 %2 %3").arg(task->fileName(), QFileInfo(path).fileName()).arg(success);
    });
    ScriptedTranscoders::of(a).finish(true);
    EXPECT_EQ(a->status(), ConvertTask::Succeeded);
    EXPECT_EQ(a->progress(), 1.0f);
    EXPECT_EQ(a->outputParams()->filePath(), outputFolder + "/A.mp4");
    EXPECT_EQ(completions, QStringList{"A A.mp4 1"});
    EXPECT_EQ(told(), QStringList{"kConvertFinishNotification A"});
    EXPECT_EQ(queue->waitingConvertTasks(), (QList<ConvertTaskPtr>{b, c}));

    // The next waiting job starts 3.0 s after one ends.
    clock.advance(2.99);
    EXPECT_EQ(b->status(), ConvertTask::Waiting);
    EXPECT_TRUE(queue->isConverting());
    clock.advance(0.01);
    EXPECT_EQ(b->status(), ConvertTask::Converting);
    EXPECT_EQ(ScriptedTranscoders::of(b).maxConvertTime, 2.5f);
    EXPECT_EQ(told(), (QStringList{"kConvertStatusChangeNoti B", "reason 1"}));

    ScriptedTranscoders::of(b).finish(false);
    EXPECT_EQ(b->status(), ConvertTask::Failed);
    EXPECT_EQ(b->progress(), 0.0f);
    EXPECT_EQ(told(), (QStringList{"kConvertFinishNotification B", "kConvertFailedNotification B"}));
    clock.advance(3.0);
    EXPECT_EQ(c->status(), ConvertTask::Converting);
    told();

    // After the last one the queue stays busy for 0.3 s: a job asked for
    // then waits for the next-job step.
    ScriptedTranscoders::of(c).finish(true);
    const ConvertTaskPtr d = job("D");
    clock.advance(0.29);
    EXPECT_TRUE(queue->isConverting());
    EXPECT_TRUE(queue->convertFinish());
    queue->startConvertWithTask(d);
    EXPECT_EQ(d->status(), ConvertTask::Waiting);
    clock.advance(0.01);
    EXPECT_EQ(d->status(), ConvertTask::Converting);
    ScriptedTranscoders::of(d).finish(true);
    clock.advance(0.3);
    EXPECT_FALSE(queue->isConverting());
    EXPECT_EQ(clock.pending(), 0u);
    EXPECT_EQ(told().filter("reason").last(), "reason 1");
}

TEST_F(ConvertDataManagerTest, CancellingTheRunningJobStartsTheNextAtOnce)
{
    const ConvertTaskPtr a = job("A");
    const ConvertTaskPtr b = job("B");
    const ConvertTaskPtr c = job("C");
    queue->startConvertWithTask(a);
    queue->startConvertWithTask(b);
    queue->startConvertWithTask(c);
    told();

    // A waiting job just leaves the queue.
    queue->cancelConvertWithTask(c);
    EXPECT_EQ(c->status(), ConvertTask::Ready);
    EXPECT_EQ(a->status(), ConvertTask::Converting);
    EXPECT_EQ(told(), (QStringList{"kConvertStatusChangeNoti C", "reason 2"}));

    const std::shared_ptr<ScriptedTranscoder> stopped =
        std::dynamic_pointer_cast<ScriptedTranscoder>(a->convert());
    queue->cancelConvertWithTask(a);
    EXPECT_TRUE(stopped->cancelled);
    EXPECT_EQ(a->status(), ConvertTask::Ready);
    EXPECT_NE(a->convert(), stopped);
    EXPECT_EQ(a->convert()->keyFrameInterval(), 30.0f);
    EXPECT_EQ(b->status(), ConvertTask::Converting);
    EXPECT_EQ(queue->waitingConvertTasks(), QList<ConvertTaskPtr>{b});
    EXPECT_EQ(told(), (QStringList{"kConvertStatusChangeNoti B", "kConvertStatusChangeNoti A", "reason 2"}));

    // The stopped conversion's own end changes nothing.
    stopped->finish(false);
    EXPECT_EQ(a->status(), ConvertTask::Ready);
    EXPECT_EQ(clock.pending(), 0u);
    EXPECT_TRUE(told().isEmpty());

    queue->startConvertWithTask(c);
    queue->cancelAllConvertTasks();
    EXPECT_EQ(b->status(), ConvertTask::Ready);
    EXPECT_EQ(c->status(), ConvertTask::Ready);
    EXPECT_TRUE(queue->waitingConvertTasks().isEmpty());
    EXPECT_FALSE(queue->isConverting());
    EXPECT_EQ(told().mid(2), (QStringList{"kConvertStatusChangeNoti none", "reason 2"}));
}

TEST_F(ConvertDataManagerTest, APauseFromBeforeACancelLeavesANewConversionRunning)
{
    const ConvertTaskPtr a = job("A");
    const ConvertTaskPtr b = job("B");
    const ConvertTaskPtr c = job("C");
    queue->startConvertWithTask(a);
    queue->startConvertWithTask(b);
    ScriptedTranscoders::of(a).finish(true);
    queue->cancelAllConvertTasks();
    queue->startConvertWithTask(c);
    EXPECT_EQ(c->status(), ConvertTask::Converting);
    clock.advance(3.0);
    EXPECT_TRUE(queue->isConverting());
    EXPECT_EQ(b->status(), ConvertTask::Ready);
    queue->startConvertWithTask(b);
    EXPECT_EQ(b->status(), ConvertTask::Waiting);
}

TEST_F(ConvertDataManagerTest, AJobWithoutAReadableSourceFails)
{
    const ConvertTaskPtr a = job("A");
    QFile::remove(a->filePath());
    a->setConvert(nullptr);
    queue->startConvertWithTask(a);
    EXPECT_EQ(a->status(), ConvertTask::Converting);
    clock.advance(0);
    EXPECT_EQ(a->status(), ConvertTask::Failed);
    EXPECT_TRUE(told().contains("kConvertFailedNotification A"));
    clock.advance(0.3);
    EXPECT_FALSE(queue->isConverting());
}

TEST_F(ConvertDataManagerTest, TheListFileFollowsEveryChange)
{
    const ConvertTaskPtr a = job("A");
    const ConvertTaskPtr b = job("B");
    const auto storedNames = [this] {
        QStringList names;
        for (const QVariant& entry : listFile().value(ConvertDataManager::kConvertDataTaskListKey).toList())
            names << entry.toMap().value(ConvertTask::kConvertTaskFileNameKey).toString();
        return names;
    };
    const auto storedStatus = [this](int index) {
        return listFile()
            .value(ConvertDataManager::kConvertDataTaskListKey)
            .toList()
            .at(index)
            .toMap()
            .value(ConvertTask::kConvertTaskStatusKey)
            .toInt();
    };
    EXPECT_EQ(storedNames(), (QStringList{"B", "A"})); // newest first

    // A conversion is on file from its start, with the file it writes, and
    // its end is on file before the pause is over.
    queue->startConvertWithTask(b);
    EXPECT_EQ(storedStatus(0), ConvertTask::Converting);
    const QVariantMap running =
        listFile().value(ConvertDataManager::kConvertDataTaskListKey).toList().first().toMap();
    EXPECT_EQ(running.value(ConvertTask::kConvertTaskWritingPathKey), outputFolder + "/.writing-B.mp4");
    ScriptedTranscoders::of(b).finish(true);
    EXPECT_EQ(storedStatus(0), ConvertTask::Succeeded);
    EXPECT_FALSE(listFile()
                     .value(ConvertDataManager::kConvertDataTaskListKey)
                     .toList()
                     .first()
                     .toMap()
                     .contains(ConvertTask::kConvertTaskWritingPathKey));

    QFile::remove(listPath);
    queue->removeTaskAtIndex(2); // nothing there, saved all the same
    EXPECT_EQ(storedNames(), (QStringList{"B", "A"}));
    queue->removeTask(a);
    EXPECT_EQ(storedNames(), QStringList{"B"});

    queue->goableOutputParams()->setTitle("Mine");
    queue->saveData();
    ConvertDataManager again(listPath, clock.scheduler());
    ASSERT_EQ(again.convertTasks().size(), 1);
    EXPECT_EQ(again.convertTasks().first()->status(), ConvertTask::Succeeded);
    EXPECT_EQ(again.goableOutputParams()->title(), "Mine");
    EXPECT_FALSE(again.isConverting());
}

TEST_F(ConvertDataManagerTest, ADamagedListIsKeptAsideAndItsGoodJobsRead)
{
    job("A");
    job("B");
    QFile file(listPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // Cut short: nothing is read and the file is kept aside, whole.
    const QByteArray cut = whole.left(whole.size() / 2);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cut);
    file.close();
    ConvertDataManager reread(listPath, clock.scheduler());
    EXPECT_TRUE(reread.convertTasks().isEmpty());
    EXPECT_EQ(reread.goableOutputParams()->allValuesInfoString(), VideoParams().allValuesInfoString());
    reread.saveData();
    const QStringList aside =
        QFileInfo(listPath).dir().entryList({QFileInfo(listPath).fileName() + ".unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(listPath).dir().filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), cut);

    // Entries that are not jobs are passed over.
    QVariantMap root = platform::PropertyList::fromData(whole).toMap();
    QVariantList entries = root.value(ConvertDataManager::kConvertDataTaskListKey).toList();
    entries.insert(1, QStringLiteral("junk"));
    entries << 5 << QVariantList{};
    root.insert(ConvertDataManager::kConvertDataTaskListKey, entries);
    ASSERT_TRUE(platform::PropertyList::write(root, listPath));
    ConvertDataManager skipping(listPath, clock.scheduler());
    ASSERT_EQ(skipping.convertTasks().size(), 2);
    EXPECT_EQ(skipping.convertTasks()[0]->fileName(), "B");
    EXPECT_EQ(skipping.convertTasks()[1]->fileName(), "A");
}

} // namespace

} // namespace app
