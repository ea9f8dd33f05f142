#include "engine/export/FFMpegCommand.h"
#include "engine/export/FFMpegCommandManager.h"
#include "engine/export/QVConvert.h"

#include "tests/support/QtApp.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using engine::FFMpegCommand;
using engine::FFMpegCommandManager;
using engine::FFMpegCommandPtr;

namespace {

// A status line in the tool's 1024-byte buffer, as the hook receives it.
std::vector<char> statusBuffer(const char* text)
{
    std::vector<char> buffer(1024, '\0');
    std::strncpy(buffer.data(), text, buffer.size() - 1);
    return buffer;
}

// Registers a command for the length of a test and removes it at the end,
// as the runner does around a run.
struct RegisteredCommand
{
    FFMpegCommandPtr command = FFMpegCommand::create();
    QString tag = FFMpegCommandManager::defaultManager().registerCommand(command);
    ~RegisteredCommand() { FFMpegCommandManager::defaultManager().unregisterTag(tag); }
    QByteArray tagBytes() const { return tag.toUtf8(); }
};

} // namespace

TEST(FFMpegCommandHooks, DurationAndTimeGiveTheFraction)
{
    RegisteredCommand job;
    std::vector<float> fractions;
    job.command->setProcessHandler([&](float f) { fractions.push_back(f); });

    fftool_duration_hook(125'900'000, job.tagBytes().constData());
    EXPECT_EQ(job.command->duration(), 126);

    fftool_progress_hook(statusBuffer("frame=  100 fps= 25 q=28.0 size=  256kB time=00:01:02.95 bitrate= 33.3kbits/s speed=1x").data(),
                         job.tagBytes().constData());
    fftool_progress_hook(statusBuffer("size=  256kB time=00:02:06.00 bitrate= 33.3kbits/s").data(), job.tagBytes().constData());
    ASSERT_TRUE(vdtest::waitUntil([&] { return fractions.size() == 2; }));
    EXPECT_FLOAT_EQ(fractions[0], 0.5f);
    EXPECT_FLOAT_EQ(fractions[1], 127.0f / 126.0f);
    EXPECT_TRUE(job.command->isProcess());
}

TEST(FFMpegCommandHooks, RunDurationIsTheLongestKnownInput)
{
    RegisteredCommand job;
    fftool_duration_hook(60'000'000, job.tagBytes().constData());
    // A short audio file opened after the movie, then one of unknown length.
    fftool_duration_hook(3'000'000, job.tagBytes().constData());
    fftool_duration_hook(std::numeric_limits<int64_t>::min(), job.tagBytes().constData());
    EXPECT_EQ(job.command->duration(), 61);
}

TEST(FFMpegCommandHooks, UnknownDurationReportsZeroProgress)
{
    RegisteredCommand job;
    std::vector<float> fractions;
    job.command->setProcessHandler([&](float f) { fractions.push_back(f); });
    fftool_duration_hook(std::numeric_limits<int64_t>::min(), job.tagBytes().constData());
    EXPECT_EQ(job.command->duration(), 0);
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), job.tagBytes().constData());
    ASSERT_TRUE(vdtest::waitUntil([&] { return fractions.size() == 1; }));
    EXPECT_EQ(fractions[0], 0.0f);
}

TEST(FFMpegCommandHooks, LinesWithoutAUsableTimeAreIgnored)
{
    RegisteredCommand job;
    fftool_duration_hook(10'000'000, job.tagBytes().constData());
    for (const char* line : {"size=  256kB time=N/A bitrate=N/A", "size= 1kB time=0:01 bitrate=", "size=  256kB bitrate=",
                             "time=00:xx:01.00 ", "", "time=00:00:01:02.00 "}) {
        SCOPED_TRACE(line);
        fftool_progress_hook(statusBuffer(line).data(), job.tagBytes().constData());
        EXPECT_FALSE(job.command->isProcess());
    }
    // A buffer filled to the last byte without a terminator is read no further.
    std::vector<char> full(1024, 't');
    fftool_progress_hook(full.data(), job.tagBytes().constData());
    fftool_progress_hook(nullptr, job.tagBytes().constData());
    EXPECT_FALSE(job.command->isProcess());
}

TEST(FFMpegCommandHooks, CommandWithoutCallbackStillRecordsProgress)
{
    RegisteredCommand job;
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), job.tagBytes().constData());
    EXPECT_TRUE(job.command->isProcess());
}

TEST(FFMpegCommandHooks, UnknownOrNullTagChangesNothing)
{
    RegisteredCommand job;
    fftool_duration_hook(10'000'000, "1_1-no-such-job");
    fftool_duration_hook(10'000'000, nullptr);
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), nullptr);
    fftool_progress_hook(statusBuffer("size=  256kB time=00:00:04.00 bitrate=").data(), "1_1-no-such-job");
    fftool_exit_hook();
    EXPECT_EQ(job.command->duration(), 0);
    EXPECT_FALSE(job.command->isProcess());
}

TEST(FFMpegCommandRegistry, TagsAreUniqueAndFinishedJobsLeave)
{
    auto& manager = FFMpegCommandManager::defaultManager();
    // Enough jobs within one second that ten thousand suffixes would repeat.
    std::vector<RegisteredCommand> jobs(500);
    QStringList tags;
    for (const RegisteredCommand& job : jobs) {
        EXPECT_FALSE(tags.contains(job.tag));
        tags << job.tag;
        EXPECT_EQ(manager.commandForTag(job.tag), job.command);
        EXPECT_TRUE(job.tag.contains(QRegularExpression(QStringLiteral("^\\d+_\\d{1,4}$")))) << job.tag.toStdString();
    }
    const QString first = jobs.front().tag;
    manager.unregisterTag(first);
    EXPECT_EQ(manager.commandForTag(first), nullptr);
}

TEST(FFMpegCommandRegistry, ReusedCommandStartsTheNewRunClean)
{
    RegisteredCommand job;
    fftool_duration_hook(30'000'000, job.tagBytes().constData());
    fftool_progress_hook(statusBuffer("time=00:00:04.00 ").data(), job.tagBytes().constData());
    auto& manager = FFMpegCommandManager::defaultManager();
    manager.unregisterTag(job.tag);
    job.tag = manager.registerCommand(job.command);
    EXPECT_EQ(job.command->duration(), 0);
    EXPECT_FALSE(job.command->isProcess());
}
