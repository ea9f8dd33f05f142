#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_opt.h"

#include "tests/engine/fftool/FftoolLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Run records as the transcoding loop leaves them mid-run, without a run:
// one output file (with or without a file behind it) and its streams.
class StatusFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearRun();
        fftool_options() = FftoolOptionValues{};
    }
    void TearDown() override
    {
        clearRun();
        fftool_options() = FftoolOptionValues{};
    }

    void clearRun()
    {
        // The in-memory files are not FFmpeg's own file outputs, which the
        // container's owner would close: close them first.
        for (AVFormatContext* context : m_dynamicBuffers) {
            uint8_t* data = nullptr;
            avio_close_dyn_buf(context->pb, &data);
            av_free(data);
            context->pb = nullptr;
        }
        m_dynamicBuffers.clear();
        FftoolRunTables& run = fftool_run();
        run.outputStreams.clear();
        run.outputFiles.clear();
        FftoolProcessState& state = fftool_state();
        state.nbFramesDup = 0;
        state.nbFramesDrop = 0;
        state.qpHistogram.fill(0);
        state.lastReportTime = -1;
    }

    // An output file; with writtenBytes >= 0 it has a growing in-memory file
    // holding that many bytes, else no file at all (size unknown).
    FftoolOutputFile& addOutputFile(int writtenBytes)
    {
        auto file = std::make_unique<FftoolOutputFile>();
        AVFormatContext* context = nullptr;
        EXPECT_GE(avformat_alloc_output_context2(&context, nullptr, "matroska", nullptr), 0);
        file->ctx.reset(context);
        if (writtenBytes >= 0) {
            EXPECT_GE(avio_open_dyn_buf(&context->pb), 0);
            std::vector<unsigned char> bytes(size_t(writtenBytes), 0);
            avio_write(context->pb, bytes.data(), writtenBytes);
            avio_flush(context->pb);
            m_dynamicBuffers.push_back(context);
        }
        fftool_run().outputFiles.push_back(std::move(file));
        return *fftool_run().outputFiles.back();
    }

    // A stream of the first output file whose last packet ended at endMs.
    FftoolOutputStream& addStream(AVMediaType type, int frames, float q, int64_t endMs, bool copy = false)
    {
        FftoolOutputFile& file = *fftool_run().outputFiles.front();
        auto ost = std::make_unique<FftoolOutputStream>();
        ost->st = avformat_new_stream(file.ctx.get(), nullptr);
        ost->st->time_base = AVRational{1, 1000};
        ost->index = ost->st->index;
        ost->encCtx.reset(avcodec_alloc_context3(nullptr));
        ost->encCtx->codec_type = type;
        ost->frameNumber = frames;
        ost->quality = int(q * FF_QP2LAMBDA);
        ost->streamCopy = copy;
        ost->endPts = endMs;
        fftool_run().outputStreams.push_back(std::move(ost));
        return *fftool_run().outputStreams.back();
    }

    static std::string line(int isLast, double seconds, std::string* progress = nullptr, size_t size = 1024)
    {
        std::vector<char> buffer(size, 'x');
        fftool_build_status_line(buffer.data(), buffer.size(), isLast, seconds, false, progress);
        EXPECT_LT(std::strlen(buffer.data()), size);
        return buffer.data();
    }

    std::vector<AVFormatContext*> m_dynamicBuffers;
};

} // namespace

TEST_F(StatusFixture, VideoAndAudioLineHasTheFixedFormat)
{
    addOutputFile(2048);
    addStream(AVMEDIA_TYPE_VIDEO, 30, 2.0f, 1500);
    addStream(AVMEDIA_TYPE_AUDIO, 0, 0.0f, 1200);

    EXPECT_EQ(line(0, 2.0),
              "frame=   30 fps= 15 q=2.0 size=       2kB time=00:00:01.50 bitrate=  10.9kbits/s speed=0.75x");
    // The last line marks itself with L right after the first video q.
    EXPECT_EQ(line(1, 2.0),
              "frame=   30 fps= 15 q=2.0 Lsize=       2kB time=00:00:01.50 bitrate=  10.9kbits/s speed=0.75x");
}

TEST_F(StatusFixture, LineVariants)
{
    struct Case
    {
        const char* name;
        int bytes;         // -1: no file behind the output
        bool video;
        bool copy;
        int64_t endMs;
        double seconds;
        int frames;
        const char* expected;
    };
    const Case cases[] = {
        {"audio only starts with size", 4096, false, false, 2000, 1.0, 0,
         "size=       4kB time=00:00:02.00 bitrate=  16.4kbits/s speed=   2x"},
        {"copied video shows q -1.0", 1024, true, true, 1000, 2.0, 50,
         "frame=   50 fps= 25 q=-1.0 size=       1kB time=00:00:01.00 bitrate=   8.2kbits/s speed= 0.5x"},
        {"slow frame rate keeps one decimal", 1024, true, false, 1000, 2.0, 5,
         "frame=    5 fps=2.5 q=2.0 size=       1kB time=00:00:01.00 bitrate=   8.2kbits/s speed= 0.5x"},
        {"first second shows no frame rate", 1024, true, false, 1000, 0.5, 5,
         "frame=    5 fps=0.0 q=2.0 size=       1kB time=00:00:01.00 bitrate=   8.2kbits/s speed=   2x"},
        {"no file: size and bit rate unknown", -1, true, false, 1000, 2.0, 5,
         "frame=    5 fps=2.5 q=2.0 size=N/A time=00:00:01.00 bitrate=N/A speed= 0.5x"},
        {"nothing written yet: time zero", 0, true, false, AV_NOPTS_VALUE, 0.0, 0,
         "frame=    0 fps=0.0 q=2.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A"},
        {"negative end time gets a minus", 1024, false, false, -1250, 1.0, 0,
         "size=       1kB time=-00:00:01.25 bitrate=N/A speed=N/A"},
        {"hours and hundredths truncate", 0, false, false, 3723999, 10.0, 0,
         "size=       0kB time=01:02:03.99 bitrate=   0.0kbits/s speed= 372x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRun();
        addOutputFile(c.bytes);
        addStream(c.video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, c.frames, 2.0f, c.endMs, c.copy);
        EXPECT_EQ(line(0, c.seconds), c.expected);
    }
}

TEST_F(StatusFixture, FurtherVideoStreamsAndFrameCountsFollow)
{
    addOutputFile(1024);
    addStream(AVMEDIA_TYPE_VIDEO, 10, 3.0f, 1000);
    addStream(AVMEDIA_TYPE_VIDEO, 10, 4.5f, 2000);
    fftool_state().nbFramesDup = 2;
    std::string progress;
    const std::string text = line(0, 2.0, &progress);
    EXPECT_EQ(text, "frame=   10 fps=5.0 q=3.0 q=4.5 size=       1kB time=00:00:02.00 bitrate=   4.1kbits/s"
                    " dup=2 drop=0 speed=   1x");
    EXPECT_EQ(progress, "frame=10\nfps=5.0\nstream_0_0_q=3.0\nstream_0_1_q=4.5\nbitrate=   4.1kbits/s\n"
                        "total_size=1024\nout_time_ms=2000000\nout_time=00:00:02.000000\ndup_frames=2\n"
                        "drop_frames=0\nspeed=   1x\n");
}

TEST_F(StatusFixture, LineIsCutToItsBuffer)
{
    addOutputFile(1024);
    addStream(AVMEDIA_TYPE_VIDEO, 10, 3.0f, 1000);
    EXPECT_EQ(line(0, 2.0, nullptr, 16), "frame=   10 fps");
}

TEST_F(StatusFixture, ReportsAtMostEveryHalfSecondAndAlwaysAtTheEnd)
{
    vdtest::FftoolLogCapture log;
    addOutputFile(1024);
    addStream(AVMEDIA_TYPE_AUDIO, 0, 0.0f, 1000);
    const int64_t start = 10'000'000;

    fftool_status_report(0, start, start, nullptr); // only starts the clock
    fftool_status_report(0, start, start + 400'000, nullptr);
    EXPECT_EQ(log.count("size="), 0u);
    fftool_status_report(0, start, start + 600'000, nullptr);
    EXPECT_EQ(log.count("size="), 1u);
    EXPECT_TRUE(log.contains("speed=1.67x    \r"));
    fftool_status_report(0, start, start + 700'000, nullptr);
    EXPECT_EQ(log.count("size="), 1u);
    fftool_status_report(1, start, start + 750'000, nullptr);
    EXPECT_EQ(log.count("size="), 2u);
    EXPECT_TRUE(log.contains("speed=1.33x    \n"));
    // The last report leaves the clock where the loop left it.
    EXPECT_EQ(fftool_state().lastReportTime, start + 600'000);
    EXPECT_TRUE(log.contains("muxing overhead: "));
}

TEST_F(StatusFixture, StatsOffPrintsOnlyTheLastLineAndItCountsDrops)
{
    vdtest::FftoolLogCapture log;
    fftool_options().stats = 0;
    addOutputFile(1024);
    FftoolOutputStream& video = addStream(AVMEDIA_TYPE_VIDEO, 10, 2.0f, 1000);
    video.lastDropped = 3;
    fftool_state().lastReportTime = 0;

    fftool_status_report(0, 0, 5'000'000, nullptr);
    EXPECT_EQ(log.count("size="), 0u);
    fftool_status_report(1, 0, 6'000'000, nullptr);
    EXPECT_EQ(log.count("size="), 1u);
    EXPECT_TRUE(log.contains(" dup=0 drop=3 "));
    EXPECT_EQ(fftool_state().nbFramesDrop, 3);
}

TEST_F(StatusFixture, EmptyOutputIsReportedAtTheEnd)
{
    vdtest::FftoolLogCapture log;
    addOutputFile(0);
    addStream(AVMEDIA_TYPE_VIDEO, 0, 2.0f, AV_NOPTS_VALUE);
    fftool_status_report(1, 0, 1'000'000, nullptr);
    EXPECT_TRUE(log.contains("video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"));
    EXPECT_TRUE(log.contains("Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)\n"));
}

TEST_F(StatusFixture, QuantiserHistogramAndPsnrFollowTheFirstVideoQ)
{
    addOutputFile(1024);
    FftoolOutputStream& video = addStream(AVMEDIA_TYPE_VIDEO, 10, 2.0f, 1000);
    video.encCtx->flags |= AV_CODEC_FLAG_PSNR;
    video.encCtx->width = 100;
    video.encCtx->height = 100;
    video.pictType = AV_PICTURE_TYPE_I;
    // Errors of one frame giving 30 dB on Y and 20 dB on each chroma plane.
    video.error = {650250, 1625625, 1625625, 0};

    std::vector<char> buffer(1024);
    std::string progress;
    fftool_build_status_line(buffer.data(), buffer.size(), 0, 2.0, true, &progress);
    const std::string text = buffer.data();
    // q 2 counted once: log2(1 + 1) for entry 2, log2(0 + 1) elsewhere.
    EXPECT_NE(text.find("q=2.0 00100000000000000000000000000000PSNR=Y:30.00 U:20.00 V:20.00 *:23.98 size="),
              std::string::npos)
        << text;
    EXPECT_NE(progress.find("stream_0_0_psnr_y=30.00\nstream_0_0_psnr_u=20.00\nstream_0_0_psnr_v=20.00\n"
                            "stream_0_0_psnr_all=23.98\n"),
              std::string::npos)
        << progress;
    EXPECT_EQ(fftool_state().qpHistogram[2], 1);
}
