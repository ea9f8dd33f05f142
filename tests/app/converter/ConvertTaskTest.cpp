#include "app/converter/ConvertTask.h"
#include "app/base/ResolutionPresets.h"
#include "platform/foundation/NotificationCenter.h"

#include "ScriptedConversions.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace app {

namespace {

using test::ScriptedTranscoders;

bool isTimeName(const QString& name)
{
    return QRegularExpression(QStringLiteral("^\\d{14}$")).match(name).hasMatch();
}

class ConvertTaskTest : public vdtest::TempHomeTest
{
protected:
    ScriptedTranscoders transcoders;
    const QString source = test::sourceFile(home.filePath("in"), "clip.mp4");
    std::shared_ptr<VideoParams> output = VideoParams::defaultParams();
};

TEST_F(ConvertTaskTest, RestoringKeepsOnlyFinishedWork)
{
    const std::shared_ptr<ConvertTask> made = ConvertTask::taskWithFilePath(source, output);
    made->setFileName("Clip-custom 1");
    made->setCreateDate(QDateTime::fromMSecsSinceEpoch(1700000000750));
    made->setConvertDate(QDateTime::fromSecsSinceEpoch(1700000100));

    // Waiting, converting and failed jobs come back ready; a succeeded one
    // keeps its state and conversion date.
    const std::tuple<std::int32_t, std::int32_t, bool> cases[] = {
        {ConvertTask::Ready, ConvertTask::Ready, false},
        {ConvertTask::Waiting, ConvertTask::Ready, false},
        {ConvertTask::Converting, ConvertTask::Ready, false},
        {ConvertTask::Succeeded, ConvertTask::Succeeded, true},
        {ConvertTask::Failed, ConvertTask::Ready, false},
    };
    for (const auto& [stored, restored, keepsDate] : cases) {
        made->setStatus(stored);
        QVariantMap info = made->info();
        EXPECT_EQ(info.value(ConvertTask::kConvertTaskCreateDateKey).toDouble(), 1700000000.0);
        // A list written by hand may hold a fraction.
        info.insert(ConvertTask::kConvertTaskCreateDateKey, 1700000000.75);
        const std::shared_ptr<ConvertTask> task = ConvertTask::taskWithInfo(info);
        EXPECT_EQ(task->status(), restored) << stored;
        EXPECT_EQ(task->convertDate().isValid(), keepsDate) << stored;
        EXPECT_EQ(task->createDate().toMSecsSinceEpoch(), 1700000000000);
        EXPECT_EQ(task->fileName(), "Clip-custom 1");
        EXPECT_EQ(task->filePath(), source);
        EXPECT_EQ(task->outputParams()->info(), output->info());
        EXPECT_EQ(task->inputParams()->info(), made->inputParams()->info());
    }

    made->setConvertDate({});
    EXPECT_FALSE(made->info().contains(ConvertTask::kConvertTaskConvertDateKey));
    EXPECT_TRUE(made->info().value(ConvertTask::kConvertTaskEnableKey).toBool());

    const std::shared_ptr<ConvertTask> bare = ConvertTask::taskWithInfo({});
    EXPECT_EQ(bare->inputParams(), nullptr);
    EXPECT_EQ(bare->outputParams(), nullptr);
    EXPECT_TRUE(isTimeName(bare->fileName()));
    EXPECT_EQ(bare->createDate().toSecsSinceEpoch(), 0);
}

TEST_F(ConvertTaskTest, StoredNamesAndSizesAreChecked)
{
    // The name becomes a file in the output folder: anything but one plain
    // path component gets a fresh time name.
    const QString bad[] = {"", "/", ".", "..", "../x", "a/b", QString("a") + QChar(0) + "b"};
    for (const QString& name : bad) {
        const std::shared_ptr<ConvertTask> task = ConvertTask::taskWithInfo({
            {ConvertTask::kConvertTaskFileNameKey, name},
            {ConvertTask::kConvertTaskOutputParamsKey,
             QVariantMap{{VideoParams::kVideoParamsVideoSizeQualityKey, 99}}},
        });
        EXPECT_TRUE(isTimeName(task->fileName())) << name.toStdString();
        EXPECT_EQ(task->outputParams()->quality(), ResolutionPresets::Original);
    }
    const std::shared_ptr<ConvertTask> good =
        ConvertTask::taskWithInfo({{ConvertTask::kConvertTaskFileNameKey, "..clip. 2"}});
    EXPECT_EQ(good->fileName(), "..clip. 2");
}

TEST_F(ConvertTaskTest, ASourceIsProbedOnceAndItsAnswerFillsTheInputSet)
{
    int listChanges = 0;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        ConvertTask::kConvertTaskslistChangeNoti, nullptr,
        [&](const platform::Notification&) { ++listChanges; });

    const std::shared_ptr<ConvertTask> task = ConvertTask::taskWithFilePath(source, output);
    EXPECT_EQ(task->outputParams(), output);
    EXPECT_EQ(task->status(), ConvertTask::Ready);
    ASSERT_EQ(transcoders.made.size(), 1u);
    EXPECT_EQ(transcoders.made[0]->probes, 1);
    EXPECT_EQ(transcoders.made[0]->interval, 30.0f);
    EXPECT_EQ(task->inputParams()->filePath(), source);
    EXPECT_EQ(task->inputParams()->fileType(), "MP4");

    task->setFilePath(source);
    EXPECT_EQ(transcoders.made.size(), 1u);

    transcoders.made[0]->answerProbe(false);
    const VideoParams& input = *task->inputParams();
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(input.duration(), 12.5f);
    EXPECT_EQ(input.videoFormart(), "H264");
    EXPECT_EQ(input.quality(), ResolutionPresets::Custom);
    EXPECT_EQ(input.customVideoSize(), QSizeF(1920, 1080));
    EXPECT_EQ(input.videoBitRate(), 4321u);
    EXPECT_FALSE(input.supportAudio());
    EXPECT_EQ(input.sampleRate(), 0u);
    EXPECT_EQ(input.audioBitRate(), 0u);
    EXPECT_TRUE(input.audioFormart().isNull());

    transcoders.made[0]->answerProbe(true);
    EXPECT_TRUE(input.supportAudio());
    EXPECT_EQ(input.audioChannel(), "Mono");
    EXPECT_EQ(input.sampleRate(), 48000u);
    EXPECT_EQ(input.audioBitRate(), 96u);

    // An answer for a source the job no longer holds is dropped.
    const QString other = test::sourceFile(home.filePath("in"), "other.mkv");
    task->setFilePath(other);
    ASSERT_EQ(transcoders.made.size(), 2u);
    EXPECT_EQ(task->inputParams()->fileType(), "MKV");
    transcoders.made[0]->answerProbe();
    EXPECT_EQ(task->inputParams()->customVideoSize(), QSizeF(0, 0));
    EXPECT_EQ(listChanges, 2);

    // A converting job keeps its source.
    task->setStatus(ConvertTask::Converting);
    task->setFilePath(source);
    EXPECT_EQ(task->filePath(), other);
    EXPECT_EQ(transcoders.made.size(), 2u);
}

TEST_F(ConvertTaskTest, OnlyAConvertibleSourceGetsATranscoder)
{
    const QString text = test::sourceFile(home.filePath("in"), "notes.txt");
    const QString damaged = test::sourceFile(home.filePath("in"), "damaged.mp4");
    transcoders.unreadable << damaged;
    for (const QString& path : {QString(), home.filePath("in/missing.mp4"), text}) {
        const std::shared_ptr<ConvertTask> task = ConvertTask::taskWithFilePath(path, output);
        EXPECT_FALSE(task->supportFile()) << path.toStdString();
        EXPECT_FALSE(task->canConvert());
        EXPECT_EQ(task->convert(), nullptr);
    }
    EXPECT_TRUE(transcoders.made.empty());

    // A source the transcoder cannot read keeps no transcoder and no input
    // set, but still counts as a file.
    const std::shared_ptr<ConvertTask> unreadable = ConvertTask::taskWithFilePath(damaged, output);
    EXPECT_TRUE(unreadable->supportFile());
    EXPECT_EQ(unreadable->inputParams(), nullptr);

    // A restored job makes its transcoder on first use.
    const std::shared_ptr<ConvertTask> restored =
        ConvertTask::taskWithInfo({{ConvertTask::kConvertTaskFilePathKey, source}});
    EXPECT_TRUE(transcoders.made.empty());
    const std::shared_ptr<ConvertTranscoder> made = restored->convert();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->keyFrameInterval(), 30.0f);
    EXPECT_EQ(restored->convert(), made);
    EXPECT_EQ(transcoders.made.size(), 1u);
    EXPECT_EQ(transcoders.made[0]->probes, 0);
}

} // namespace

} // namespace app
