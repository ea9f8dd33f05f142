#include "engine/fftool/ffmpeg.h"
#include "tests/engine/fftool/FftoolArguments.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Everything the tool opened must be gone when fftool_main returns: the
// leak check at process exit sees whatever a command left behind. The cases
// end at different depths: before any file, after opening inputs, after
// creating outputs, inside the filter set-up, and at a normal end.

// Runs a program (never a shell) and returns its exit status.
int runProgram(const std::vector<std::string>& arguments)
{
    vdtest::FftoolArguments command(arguments);
    pid_t child = 0;
    if (posix_spawnp(&child, command.argv()[0], nullptr, nullptr, command.argv(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FftoolLeaks : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        av_log_set_level(AV_LOG_ERROR);
        char pattern[] = "/tmp/fftool-leaks-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = new std::string(pattern);
        ASSERT_EQ(runProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1",
                              "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:v", "libx264", "-c:a", "aac",
                              "-shortest", clip()}),
                  0);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
        delete folder;
        folder = nullptr;
    }
    static std::string clip() { return *folder + "/clip.mp4"; }
    static std::string out(const char* name) { return *folder + "/" + name; }

    static std::string* folder;
};

std::string* FftoolLeaks::folder = nullptr;

} // namespace

TEST_F(FftoolLeaks, Usage)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg"}), 1);
}

TEST_F(FftoolLeaks, NoOutput)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip()}), 1);
}

TEST_F(FftoolLeaks, BadInputAfterAGoodOne)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip(), "-i", out("missing.mp4"), out("bad-input.mkv")}), 1);
}

TEST_F(FftoolLeaks, BadOption)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip(), "-no_such_option", "1", out("bad-option.mkv")}), 1);
}

TEST_F(FftoolLeaks, MissingMappedStream)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip(), "-map", "0:9", out("bad-map.mkv")}), 1);
}

TEST_F(FftoolLeaks, TrailingOptionWithoutArgument)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip(), out("trailing.mkv"), "-t"}), 1);
}

TEST_F(FftoolLeaks, UnknownEncoderAfterOpeningTheInput)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip(), "-c:v", "no_such_encoder", out("bad-encoder.mkv")}), 1);
}

TEST_F(FftoolLeaks, BadFilterInTheSetUp)
{
    EXPECT_NE(vdtest::runFftool({"ffmpeg", "-i", clip(), "-vf", "no_such_filter", out("bad-filter.mkv")}), 0);
}

TEST_F(FftoolLeaks, SuccessfulTranscode)
{
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip(), "-c:v", "mpeg4", "-c:a", "aac", out("good.mkv")}), 0);
    struct stat info{};
    ASSERT_EQ(stat(out("good.mkv").c_str(), &info), 0);
    EXPECT_GT(info.st_size, 0);
}

TEST_F(FftoolLeaks, StreamCopyWithTwoInputs)
{
    // Two inputs start the reader threads, which must be joined and freed.
    EXPECT_EQ(vdtest::runFftool({"ffmpeg", "-i", clip(), "-i", clip(), "-map", "0:v", "-map", "1:a", "-c", "copy",
                       out("copy.mkv")}),
              0);
}

TEST_F(FftoolLeaks, FatalPointsWhileOpeningOutputs)
{
    const std::vector<std::vector<std::string>> lines = {
        {"ffmpeg", "-i", clip(), "-ss", "2", "-to", "1", out("to-before-ss.mkv")},
        {"ffmpeg", "-i", clip(), "-f", "no_such_format", out("unknown-format.mkv")},
        {"ffmpeg", "-f", "no_such_format", "-i", clip(), out("unknown-input-format.mkv")},
        {"ffmpeg", "-i", clip(), "-filter_complex", "[0:v]null[x]", "-map", "[y]", out("bad-label.mkv")},
        {"ffmpeg", "-i", clip(), "-c:v", "copy", "-vf", "null", out("copy-and-filter.mkv")},
        {"ffmpeg", "-i", clip(), clip()}, // an existing output without -y
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.back());
        EXPECT_EQ(vdtest::runFftool(line), 1);
    }
}

// A file refused to a muxer (in its header, or at a later segment while
// packets flow) or to one of the run's own logs ends the run from where the
// muxer or the log was being set up.
TEST_F(FftoolLeaks, FilesRefusedToMuxersAndLogs)
{
    for (const char* taken : {"taken.bin", "part2.ts"}) {
        std::FILE* file = std::fopen(out(taken).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("keep me", file);
        std::fclose(file);
    }
    const std::vector<std::vector<std::string>> lines = {
        {"ffmpeg", "-i", clip(), "-map", "0", "-c", "copy", "-f", "tee", "[f=mp4]" + out("taken.bin")},
        {"ffmpeg", "-i", clip(), "-an", "-c:v", "mpeg4", "-g", "5", "-f", "segment", "-segment_time", "0.2",
         out("part%d.ts")},
        {"ffmpeg", "-progress", out("taken.bin"), "-i", clip(), "-c", "copy", out("progress.mkv")},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.back());
        EXPECT_EQ(vdtest::runFftool(line), 1);
    }
}
