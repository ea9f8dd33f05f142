#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_filter.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

#include "tests/support/MediaFixture.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

namespace {
namespace fftool_filter_test {

// Collects what the library log receives while it lives.
class LibraryLog
{
public:
    LibraryLog()
    {
        lines().clear();
        fftool_set_host_log_callback(&LibraryLog::collect);
    }
    ~LibraryLog() { fftool_set_host_log_callback(nullptr); }
    LibraryLog(const LibraryLog&) = delete;
    LibraryLog& operator=(const LibraryLog&) = delete;

    bool contains(const std::string& text) const
    {
        const std::lock_guard lock(mutex());
        for (const auto& line : lines()) {
            if (line.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    bool containsAt(int level, const std::string& text) const
    {
        const std::lock_guard lock(mutex());
        for (const auto& line : lines()) {
            if (line.level == level && line.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::string all() const
    {
        const std::lock_guard lock(mutex());
        std::string text;
        for (const auto& line : lines())
            text += line.text;
        return text;
    }

private:
    struct Line
    {
        int level;
        std::string text;
    };
    static void collect(void*, int level, const char* fmt, va_list vl)
    {
        char buffer[2048];
        std::vsnprintf(buffer, sizeof buffer, fmt, vl);
        const std::lock_guard lock(mutex());
        lines().push_back({level, buffer});
    }
    static std::vector<Line>& lines()
    {
        static std::vector<Line> shared;
        return shared;
    }
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }
};

// Hand-made run records, as option parsing and file opening would leave them.
class FftoolFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fftool_reset_option_values();
        clearRun();
    }
    void TearDown() override
    {
        clearRun();
        fftool_reset_option_values();
    }

    static void clearRun()
    {
        FftoolRunTables& run = fftool_run();
        run.filterGraphs.clear();
        run.outputStreams.clear();
        run.outputFiles.clear();
        run.inputFiles.clear();
        run.inputStreams.clear();
    }

    FftoolInputFile* addInputFile()
    {
        auto file = std::make_unique<FftoolInputFile>();
        file->ctx.reset(avformat_alloc_context());
        file->istIndex = int(fftool_run().inputStreams.size());
        fftool_run().inputFiles.push_back(std::move(file));
        return fftool_run().inputFiles.back().get();
    }

    FftoolInputStream* addInputStream(FftoolInputFile* file, AVMediaType type, AVCodecID codecId)
    {
        AVStream* st = avformat_new_stream(file->ctx.get(), nullptr);
        st->codecpar->codec_type = type;
        st->codecpar->codec_id = codecId;
        auto ist = std::make_unique<FftoolInputStream>();
        ist->st = st;
        ist->fileIndex = int(fftool_run().inputFiles.size()) - 1;
        ist->dec = avcodec_find_decoder(codecId);
        ist->decCtx.reset(avcodec_alloc_context3(ist->dec));
        ist->decCtx->codec_type = type;
        fftool_run().inputStreams.push_back(std::move(ist));
        return fftool_run().inputStreams.back().get();
    }

    FftoolInputStream* addVideoInput(int width, int height, AVPixelFormat format = AV_PIX_FMT_YUV420P)
    {
        FftoolInputFile* file = addInputFile();
        FftoolInputStream* ist = addInputStream(file, AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264);
        ist->st->time_base = {1, 25};
        ist->st->codecpar->width = width;
        ist->st->codecpar->height = height;
        ist->decCtx->width = width;
        ist->decCtx->height = height;
        ist->decCtx->pix_fmt = format;
        return ist;
    }

    FftoolInputStream* addAudioInput(int sampleRate = 48000, int channels = 2)
    {
        FftoolInputFile* file = addInputFile();
        FftoolInputStream* ist = addInputStream(file, AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC);
        ist->st->time_base = {1, sampleRate};
        ist->decCtx->sample_rate = sampleRate;
        ist->decCtx->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&ist->decCtx->ch_layout, channels);
        return ist;
    }

    FftoolOutputFile* addOutputFile(const char* format = "matroska")
    {
        auto of = std::make_unique<FftoolOutputFile>();
        AVFormatContext* oc = nullptr;
        avformat_alloc_output_context2(&oc, nullptr, format, nullptr);
        of->ctx.reset(oc);
        of->ostIndex = int(fftool_run().outputStreams.size());
        fftool_run().outputFiles.push_back(std::move(of));
        return fftool_run().outputFiles.back().get();
    }

    FftoolOutputStream* addOutputStream(FftoolOutputFile* of, const char* encoder)
    {
        auto ost = std::make_unique<FftoolOutputStream>();
        ost->fileIndex = int(fftool_run().outputFiles.size()) - 1;
        ost->st = avformat_new_stream(of->ctx.get(), nullptr);
        ost->index = ost->st->index;
        ost->enc = avcodec_find_encoder_by_name(encoder);
        EXPECT_NE(ost->enc, nullptr) << encoder;
        ost->st->codecpar->codec_type = ost->enc->type;
        ost->st->codecpar->codec_id = ost->enc->id;
        ost->encCtx.reset(avcodec_alloc_context3(ost->enc));
        fftool_run().outputStreams.push_back(std::move(ost));
        return fftool_run().outputStreams.back().get();
    }

    // A simple graph from one input to one new output of the given encoder.
    FftoolFilterGraph* simpleGraph(FftoolInputStream* ist, const char* encoder, FftoolOutputStream** ostOut = nullptr)
    {
        FftoolOutputFile* of = addOutputFile();
        FftoolOutputStream* ost = addOutputStream(of, encoder);
        if (ostOut)
            *ostOut = ost;
        return fftool_init_simple_filter_graph(ist, ost);
    }

    static std::vector<std::string> filterKinds(const FftoolFilterGraph* fg)
    {
        std::vector<std::string> kinds;
        for (unsigned i = 0; i < fg->graph->nb_filters; ++i)
            kinds.push_back(fg->graph->filters[i]->filter->name);
        return kinds;
    }

    static AVFilterContext* instance(const FftoolFilterGraph* fg, const std::string& name)
    {
        for (unsigned i = 0; i < fg->graph->nb_filters; ++i) {
            if (name == fg->graph->filters[i]->name)
                return fg->graph->filters[i];
        }
        return nullptr;
    }

    static std::string optionText(AVFilterContext* ctx, const char* name)
    {
        uint8_t* value = nullptr;
        if (av_opt_get(ctx, name, AV_OPT_SEARCH_CHILDREN, &value) < 0)
            return "<none>";
        std::string text = reinterpret_cast<char*>(value);
        av_free(value);
        return text;
    }

    static int count(const std::vector<std::string>& list, const std::string& item)
    {
        return int(std::count(list.begin(), list.end(), item));
    }
};

struct RotationCase
{
    const char* tag;
    std::vector<std::string> inserted; // instance names, in chain order
    int transposeDir;                  // -1 when no transpose
    const char* rotateAngle;           // null when no rotate
    int sinkWidth;
    int sinkHeight;
};

TEST_F(FftoolFilterTest, AutorotateInsertsTheCorrectionForTheRotationTag)
{
    const RotationCase cases[] = {
        {"90", {"transpose"}, 1, nullptr, 48, 64},
        {"180", {"hflip", "vflip"}, -1, nullptr, 64, 48},
        {"270", {"transpose"}, 2, nullptr, 48, 64},
        {"45", {"rotate"}, -1, "45.000000*PI/180", 64, 48},
        {"0", {}, -1, nullptr, 64, 48},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.tag);
        clearRun();
        FftoolInputStream* ist = addVideoInput(64, 48);
        av_dict_set(&ist->st->metadata, "rotate", c.tag, 0);
        FftoolFilterGraph* fg = simpleGraph(ist, "mpeg4");
        ASSERT_EQ(fftool_configure_filter_graph(fg), 0);

        const std::vector<std::string> kinds = filterKinds(fg);
        for (const char* kind : {"transpose", "hflip", "vflip", "rotate"}) {
            const bool wanted = std::find(c.inserted.begin(), c.inserted.end(), kind) != c.inserted.end();
            EXPECT_EQ(count(kinds, kind), wanted ? 1 : 0) << kind;
            if (wanted) {
                EXPECT_NE(instance(fg, kind), nullptr) << "instance named after its filter: " << kind;
            }
        }
        if (c.transposeDir >= 0) {
            int64_t dir = -1;
            ASSERT_GE(av_opt_get_int(instance(fg, "transpose"), "dir", AV_OPT_SEARCH_CHILDREN, &dir), 0);
            EXPECT_EQ(dir, c.transposeDir);
        }
        if (c.rotateAngle) {
            EXPECT_EQ(optionText(instance(fg, "rotate"), "angle"), c.rotateAngle);
        }
        // hflip runs before vflip.
        if (count(kinds, "hflip")) {
            EXPECT_EQ(instance(fg, "hflip")->outputs[0]->dst, instance(fg, "vflip"));
        }

        AVFilterContext* sink = fg->outputs[0]->filter;
        EXPECT_EQ(av_buffersink_get_w(sink), c.sinkWidth);
        EXPECT_EQ(av_buffersink_get_h(sink), c.sinkHeight);
    }
}

TEST_F(FftoolFilterTest, AutorotateOffLeavesTheRotationTagAlone)
{
    FftoolInputStream* ist = addVideoInput(64, 48);
    av_dict_set(&ist->st->metadata, "rotate", "90", 0);
    ist->autorotate = 0;
    FftoolFilterGraph* fg = simpleGraph(ist, "mpeg4");
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
    EXPECT_EQ(count(filterKinds(fg), "transpose"), 0);
    EXPECT_EQ(av_buffersink_get_w(fg->outputs[0]->filter), 64);
}

TEST_F(FftoolFilterTest, VideoSourceAndSinkCarryTheStreamAndEncoderSettings)
{
    FftoolInputStream* ist = addVideoInput(640, 480);
    ist->framerate = {30, 1}; // -r on the input
    ist->st->sample_aspect_ratio = {4, 3};
    FftoolOutputStream* ost = nullptr;
    FftoolFilterGraph* fg = simpleGraph(ist, "mpeg4", &ost);
    ost->encCtx->width = 320;
    ost->encCtx->height = 240;
    av_dict_set(ost->swsDict.address(), "flags", "bicubic", 0);
    av_dict_set(ost->swrOpts.address(), "dither_method", "triangular", 0);
    av_dict_set(ost->encoderOpts.address(), "threads", "3", 0);
    FftoolOutputFile* of = fftool_run().outputFiles.back().get();
    of->recordingTime = 2 * AV_TIME_BASE;
    fftool_run().inputFiles.back()->startTime = AV_TIME_BASE; // an accurate -ss
    fftool_options().deinterlace = 1;
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);

    // The stream's scaler, resampler and thread settings reach the graph.
    ASSERT_NE(fg->graph->scale_sws_opts, nullptr);
    EXPECT_STREQ(fg->graph->scale_sws_opts, "flags=bicubic");
    EXPECT_EQ(optionText(reinterpret_cast<AVFilterContext*>(fg->graph.get()), "aresample_swr_opts"),
              "dither_method=triangular");
    EXPECT_EQ(fg->graph->nb_threads, 3);

    ASSERT_NE(instance(fg, "graph 0 input from stream 0:0"), nullptr);
    AVFilterContext* deinterlace = instance(fg, "deinterlace input from stream 0:0");
    ASSERT_NE(deinterlace, nullptr);
    EXPECT_STREQ(deinterlace->filter->name, "yadif");
    AVFilterContext* inputTrim = instance(fg, "trim for input stream 0:0");
    ASSERT_NE(inputTrim, nullptr);
    int64_t start = -1;
    ASSERT_GE(av_opt_get_int(inputTrim, "starti", AV_OPT_SEARCH_CHILDREN, &start), 0);
    EXPECT_EQ(start, 0) << "the seek already moved the input to its start";
    AVFilterContext* cfr = instance(fg, "force CFR for input from stream 0:0");
    ASSERT_NE(cfr, nullptr);
    EXPECT_STREQ(cfr->filter->name, "setpts");
    EXPECT_EQ(optionText(cfr, "expr"), "N");

    AVFilterContext* scaler = instance(fg, "scaler for output stream 0:0");
    ASSERT_NE(scaler, nullptr);
    EXPECT_STREQ(scaler->filter->name, "scale");
    EXPECT_EQ(optionText(scaler, "flags"), "bicubic");

    AVFilterContext* format = instance(fg, "format");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(optionText(format, "pix_fmts"), "yuv420p");

    AVFilterContext* trim = instance(fg, "trim for output stream 0:0");
    ASSERT_NE(trim, nullptr);
    int64_t duration = 0;
    ASSERT_GE(av_opt_get_int(trim, "durationi", AV_OPT_SEARCH_CHILDREN, &duration), 0);
    EXPECT_EQ(duration, 2 * AV_TIME_BASE);

    AVFilterContext* sink = fg->outputs[0]->filter;
    EXPECT_STREQ(sink->name, "output stream 0:0");
    EXPECT_EQ(av_buffersink_get_w(sink), 320);
    EXPECT_EQ(av_buffersink_get_h(sink), 240);
    EXPECT_EQ(av_buffersink_get_format(sink), AV_PIX_FMT_YUV420P);
    // The forced rate makes the source's time base and frame rate.
    const AVFilterLink* source = instance(fg, "graph 0 input from stream 0:0")->outputs[0];
    EXPECT_EQ(av_cmp_q(source->time_base, AVRational{1, 30}), 0);
    EXPECT_EQ(av_cmp_q(source->frame_rate, AVRational{30, 1}), 0);
    EXPECT_EQ(av_cmp_q(source->sample_aspect_ratio, AVRational{4, 3}), 0);
    EXPECT_EQ(fftool_stream_feeds_filter_graph(fg, ist), 1);
}

TEST_F(FftoolFilterTest, InputTrimFollowsSeekingAndTimestampOptions)
{
    // start in µs as the trim gets it; AV_NOPTS_VALUE for no start.
    struct Case
    {
        const char* name;
        int64_t ss;
        int accurateSeek;
        int copyts;
        int startAtZero;
        int64_t containerStart;
        int64_t expected;
    };
    const Case cases[] = {
        {"no -ss", AV_NOPTS_VALUE, 1, 0, 0, 0, AV_NOPTS_VALUE},
        {"inaccurate seek", 3000000, 0, 0, 0, 0, AV_NOPTS_VALUE},
        {"-ss alone", 3000000, 1, 0, 0, 500000, 0},
        {"-ss with -copyts", 3000000, 1, 1, 0, 500000, 3500000},
        {"-copyts -start_at_zero", 3000000, 1, 1, 1, 500000, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FftoolInputFile file;
        file.ctx.reset(avformat_alloc_context());
        file.ctx->start_time = c.containerStart;
        file.startTime = c.ss;
        file.accurateSeek = c.accurateSeek;
        fftool_options().copyts = c.copyts;
        fftool_options().start_at_zero = c.startAtZero;
        EXPECT_EQ(fftool_input_trim_start(file), c.expected);
    }
}

TEST_F(FftoolFilterTest, SimpleGraphMustHaveOneInputAndOneOutput)
{
    struct Case
    {
        const char* text;
        const char* counts;
    };
    const Case cases[] = {
        {"split[a][b]", "it had 1 input(s) and >1 output(s)"},
        {"testsrc", "it had 0 input(s) and 1 output(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearRun();
        FftoolOutputStream* ost = nullptr;
        FftoolFilterGraph* fg = simpleGraph(addVideoInput(64, 48), "mpeg4", &ost);
        ost->avfilter = c.text;
        const LibraryLog log;
        EXPECT_EQ(fftool_configure_filter_graph(fg), AVERROR(EINVAL));
        EXPECT_TRUE(log.containsAt(AV_LOG_ERROR, std::string("Simple filtergraph '") + c.text +
                                                      "' was expected to have exactly 1 input and 1 output. However, " +
                                                      c.counts));
    }
}

TEST_F(FftoolFilterTest, VolumeAndAsyncAreForwardedToAudioFilters)
{
    FftoolInputStream* ist = addAudioInput();
    FftoolFilterGraph* fg = simpleGraph(ist, "aac");
    fftool_options().vol = 512;
    fftool_options().async = 1;
    {
        const LibraryLog log;
        ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
        EXPECT_TRUE(log.containsAt(AV_LOG_WARNING, "-vol has been deprecated. Use the volume audio filter instead.\n"));
        EXPECT_TRUE(log.containsAt(AV_LOG_INFO, "-vol is forwarded to lavfi similarly to -af volume=2.000000.\n"));
        EXPECT_TRUE(
            log.containsAt(AV_LOG_INFO, "-async is forwarded to lavfi similarly to -af aresample=async=1:first_pts=0.\n"));
    }
    AVFilterContext* volume = instance(fg, "graph 0 volume for input stream 0:0");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(optionText(volume, "volume"), "2.000000");
    AVFilterContext* resample = instance(fg, "graph 0 aresample for input stream 0:0");
    ASSERT_NE(resample, nullptr);
    int64_t firstPts = 0;
    ASSERT_GE(av_opt_get_int(resample, "first_pts", AV_OPT_SEARCH_CHILDREN, &firstPts), 0);
    EXPECT_EQ(firstPts, 0);

    // A rebuilt graph does not anchor the sound at zero again.
    {
        const LibraryLog log;
        ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
        EXPECT_TRUE(log.contains("-async is forwarded to lavfi similarly to -af aresample=async=1.\n"));
        EXPECT_FALSE(log.contains("first_pts"));
    }

    // A drift threshold other than the default is passed on.
    clearRun();
    fg = simpleGraph(addAudioInput(), "aac");
    fftool_options().vol = 256;
    fftool_options().adrift_threshold = 0.5f;
    const LibraryLog log;
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
    EXPECT_TRUE(log.contains("aresample=async=1:min_hard_comp=0.500000:first_pts=0.\n"));
    EXPECT_FALSE(log.contains("-vol"));
    EXPECT_EQ(count(filterKinds(fg), "volume"), 0);
}

TEST_F(FftoolFilterTest, FixedFrameSizeEncoderGetsFramesOfExactlyThatSize)
{
    FftoolInputStream* ist = addAudioInput(44100, 1);
    FftoolOutputStream* ost = nullptr;
    FftoolFilterGraph* fg = simpleGraph(ist, "aac", &ost);
    ost->encCtx->sample_rate = 44100;
    ost->encCtx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&ost->encCtx->ch_layout, 1);
    ost->encCtx->frame_size = 1024; // as the opened encoder reports it
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);

    // 4410 samples in, in one frame.
    platform::media::FramePtr frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 44100;
    av_channel_layout_default(&frame->ch_layout, 1);
    frame->nb_samples = 4410;
    frame->pts = 0;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, 1, AV_SAMPLE_FMT_FLTP);
    ASSERT_GE(av_buffersrc_add_frame_flags(fg->inputs[0]->filter, frame.get(), AV_BUFFERSRC_FLAG_PUSH), 0);
    ASSERT_GE(av_buffersrc_add_frame_flags(fg->inputs[0]->filter, nullptr, 0), 0);

    std::vector<int> sizes;
    platform::media::FramePtr out(av_frame_alloc());
    while (av_buffersink_get_frame(fg->outputs[0]->filter, out.get()) >= 0) {
        sizes.push_back(out->nb_samples);
        av_frame_unref(out.get());
    }
    ASSERT_EQ(sizes.size(), 5u);
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], 1024);
    EXPECT_EQ(sizes.back(), 4410 - 4 * 1024); // the rest at the end
}

TEST_F(FftoolFilterTest, AudioSinkChainMapsChannelsFormatsAndPads)
{
    FftoolInputStream* ist = addAudioInput(48000, 2);
    FftoolOutputFile* of = addOutputFile();
    addOutputStream(of, "mpeg4"); // the file holds a video stream
    FftoolOutputStream* ost = addOutputStream(of, "aac");
    FftoolFilterGraph* fg = fftool_init_simple_filter_graph(ist, ost);
    ost->audioChannelsMap = {1, -1}; // -map_channel 0.0.1 -map_channel -1
    ost->apad = "pad_dur=1";
    of->shortest = 1;

    const LibraryLog log;
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
    EXPECT_TRUE(log.containsAt(AV_LOG_INFO, "-map_channel is forwarded to lavfi similarly to -af pan=0x3|c0=c1.\n"));
    EXPECT_TRUE(log.containsAt(AV_LOG_INFO, "-apad is forwarded to lavfi similarly to -af apad=pad_dur=1.\n"));
    ASSERT_NE(instance(fg, "pan"), nullptr);
    ASSERT_NE(instance(fg, "apad"), nullptr);
    AVFilterContext* aformat = instance(fg, "audio format for output stream 0:1");
    ASSERT_NE(aformat, nullptr);
    // The encoder sets nothing, so its own lists constrain the sink.
    EXPECT_EQ(optionText(aformat, "sample_fmts"), "fltp");
    AVFilterContext* sink = fg->outputs[0]->filter;
    EXPECT_STREQ(sink->name, "output stream 0:1");
    EXPECT_EQ(av_buffersink_get_format(sink), AV_SAMPLE_FMT_FLTP);
    EXPECT_EQ(av_buffersink_get_sample_rate(sink), 48000); // one of the encoder's rates

    // Without -shortest the pad is left out.
    clearRun();
    ist = addAudioInput();
    of = addOutputFile();
    addOutputStream(of, "mpeg4");
    ost = addOutputStream(of, "aac");
    ost->apad = "pad_dur=1";
    fg = fftool_init_simple_filter_graph(ist, ost);
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
    EXPECT_EQ(count(filterKinds(fg), "apad"), 0);
}

TEST_F(FftoolFilterTest, ExactPixelFormatTurnsOffConversion)
{
    // "+yuv420p" on a yuv420p input: no conversion needed.
    FftoolOutputStream* ost = nullptr;
    FftoolFilterGraph* fg = simpleGraph(addVideoInput(64, 48), "mpeg4", &ost);
    ost->keepPixFmt = 1;
    ost->encCtx->pix_fmt = AV_PIX_FMT_YUV420P;
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
    EXPECT_EQ(optionText(instance(fg, "format"), "pix_fmts"), "yuv420p");
    EXPECT_EQ(av_buffersink_get_format(fg->outputs[0]->filter), AV_PIX_FMT_YUV420P);

    // "+yuv444p" on a yuv420p input cannot be met without converting.
    clearRun();
    fg = simpleGraph(addVideoInput(64, 48), "mpeg4", &ost);
    ost->keepPixFmt = 1;
    ost->encCtx->pix_fmt = AV_PIX_FMT_YUV444P;
    EXPECT_LT(fftool_configure_filter_graph(fg), 0);
}

TEST_F(FftoolFilterTest, PixelFormatChoice)
{
    struct Case
    {
        const char* encoder;
        AVPixelFormat wanted;
        int strict;
        AVPixelFormat expected;
        bool warns;
    };
    const Case cases[] = {
        {"mpeg4", AV_PIX_FMT_YUV420P, 0, AV_PIX_FMT_YUV420P, false},
        {"mpeg4", AV_PIX_FMT_RGB24, 0, AV_PIX_FMT_YUV420P, true},
        {"png", AV_PIX_FMT_RGBA, 0, AV_PIX_FMT_RGBA, false},
        // Four components: alpha is wanted, so the match keeps it.
        {"png", AV_PIX_FMT_ARGB, 0, AV_PIX_FMT_RGBA, true},
        {"mjpeg", AV_PIX_FMT_YUV422P, FF_COMPLIANCE_UNOFFICIAL, AV_PIX_FMT_YUV422P, false},
        {"ljpeg", AV_PIX_FMT_BGR0, FF_COMPLIANCE_UNOFFICIAL, AV_PIX_FMT_BGR0, false},
        {"rawvideo", AV_PIX_FMT_NV12, 0, AV_PIX_FMT_NV12, false}, // takes anything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoder) + " " + av_get_pix_fmt_name(c.wanted));
        const AVCodec* codec = avcodec_find_encoder_by_name(c.encoder);
        ASSERT_NE(codec, nullptr);
        platform::media::CodecContextPtr ctx(avcodec_alloc_context3(codec));
        ctx->strict_std_compliance = c.strict;
        const LibraryLog log;
        EXPECT_EQ(fftool_choose_pixel_format(ctx.get(), codec, c.wanted), c.expected);
        const std::string warning = std::string("Incompatible pixel format '") + av_get_pix_fmt_name(c.wanted) +
                                    "' for codec '" + c.encoder + "', auto-selecting format '" +
                                    av_get_pix_fmt_name(c.expected) + "'";
        EXPECT_EQ(log.containsAt(AV_LOG_WARNING, warning), c.warns);
    }
}

TEST_F(FftoolFilterTest, SubtitleInputDrawsOnAFallbackCanvas)
{
    FftoolInputFile* file = addInputFile();
    FftoolInputStream* ist = addInputStream(file, AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_ASS);
    ist->st->time_base = {1, 1000};
    FftoolOutputFile* of = addOutputFile();
    FftoolOutputStream* ost = addOutputStream(of, "mpeg4");

    // A complex graph whose only input is the subtitle stream.
    auto graph = std::make_unique<FftoolFilterGraph>();
    graph->graphDesc = "null";
    FftoolFilterGraph* fg = graph.get();
    fftool_run().filterGraphs.push_back(std::move(graph));
    auto ifilter = std::make_unique<FftoolInputFilter>();
    ifilter->ist = ist;
    ifilter->graph = fg;
    ifilter->type = AVMEDIA_TYPE_SUBTITLE;
    ist->filters.push_back(ifilter.get());
    fg->inputs.push_back(std::move(ifilter));
    auto ofilter = std::make_unique<FftoolOutputFilter>();
    ofilter->graph = fg;
    ofilter->type = AVMEDIA_TYPE_VIDEO;
    fg->outputs.push_back(std::move(ofilter));
    fftool_bind_filter_output(fg->outputs[0].get(), ost);
    EXPECT_EQ(ost->filter, fg->outputs[0].get());
    EXPECT_EQ(ost->sourceIndex, -1);

    const LibraryLog log;
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
    EXPECT_TRUE(log.containsAt(AV_LOG_INFO, "sub2video: using 720x576 canvas\n"));
    EXPECT_EQ(ist->sub2video.w, 720);
    EXPECT_EQ(ist->sub2video.h, 576);
    EXPECT_EQ(av_buffersink_get_w(fg->outputs[0]->filter), 720);
    EXPECT_EQ(av_buffersink_get_h(fg->outputs[0]->filter), 576);
}

TEST_F(FftoolFilterTest, SubtitleCanvasTakesTheLargestVideoOfItsFile)
{
    FftoolInputFile* file = addInputFile();
    FftoolInputStream* small = addInputStream(file, AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264);
    small->st->codecpar->width = 320;
    small->st->codecpar->height = 200;
    FftoolInputStream* large = addInputStream(file, AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264);
    large->st->codecpar->width = 640;
    large->st->codecpar->height = 360;
    FftoolInputStream* ist = addInputStream(file, AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_ASS);
    ist->st->time_base = {1, 1000};
    FftoolFilterGraph* fg = simpleGraph(ist, "mpeg4");

    const LibraryLog log;
    ASSERT_EQ(fftool_configure_filter_graph(fg), 0);
    EXPECT_TRUE(log.contains("sub2video: using 640x360 canvas\n"));
    EXPECT_EQ(av_buffersink_get_w(fg->outputs[0]->filter), 640);
}

TEST_F(FftoolFilterTest, SourceChainRefusesTheWrongKindOrAMissingDecoder)
{
    // An audio stream in front of a video filter.
    FftoolInputStream* audio = addAudioInput();
    FftoolOutputStream* ost = nullptr;
    FftoolFilterGraph* fg = simpleGraph(audio, "mpeg4", &ost);
    {
        const LibraryLog log;
        EXPECT_EQ(fftool_configure_filter_graph(fg), AVERROR(EINVAL));
        EXPECT_TRUE(log.containsAt(AV_LOG_ERROR, "Cannot connect video filter to audio input\n"));
    }
    // A video stream in front of an audio filter.
    clearRun();
    fg = simpleGraph(addVideoInput(64, 48), "aac", &ost);
    {
        const LibraryLog log;
        EXPECT_EQ(fftool_configure_filter_graph(fg), AVERROR(EINVAL));
        EXPECT_TRUE(log.containsAt(AV_LOG_ERROR, "Cannot connect audio filter to non audio input\n"));
    }
    // No decoder.
    clearRun();
    FftoolInputStream* ist = addVideoInput(64, 48);
    ist->dec = nullptr;
    fg = simpleGraph(ist, "mpeg4");
    const LibraryLog log;
    EXPECT_EQ(fftool_configure_filter_graph(fg), AVERROR_DECODER_NOT_FOUND);
    EXPECT_TRUE(log.containsAt(AV_LOG_ERROR, "No decoder for stream #0:0, filtering impossible\n"));
}

TEST_F(FftoolFilterTest, ComplexGraphBindsUnlabelledInputsToUnusedStreams)
{
    FftoolInputStream* first = addVideoInput(64, 48);
    FftoolInputStream* second = addVideoInput(32, 24);
    first->discard = false; // already taken by another output

    auto graph = std::make_unique<FftoolFilterGraph>();
    graph->graphDesc = "scale=16:16[small];anullsrc[silence]";
    FftoolFilterGraph* fg = graph.get();
    fftool_run().filterGraphs.push_back(std::move(graph));
    ASSERT_EQ(fftool_init_complex_filter_graph(fg), 0);

    ASSERT_EQ(fg->inputs.size(), 1u);
    EXPECT_EQ(fg->inputs[0]->ist, second);
    EXPECT_EQ(fg->inputs[0]->name, "scale");
    EXPECT_FALSE(second->discard);
    EXPECT_TRUE(second->decodingNeeded & FFTOOL_DECODING_FOR_FILTER);
    ASSERT_EQ(second->filters.size(), 1u);
    EXPECT_EQ(second->filters[0], fg->inputs[0].get());

    // Outputs keep the library's order; each keeps its label and kind.
    ASSERT_EQ(fg->outputs.size(), 2u);
    for (const auto& ofilter : fg->outputs) {
        const std::string label = ofilter->outTmp->name;
        EXPECT_EQ(ofilter->type, label == "small" ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO) << label;
        EXPECT_EQ(ofilter->name, label == "small" ? "scale" : "anullsrc");
        EXPECT_EQ(ofilter->outTmp->filter_ctx, nullptr);
        EXPECT_EQ(ofilter->ost, nullptr);
    }
    EXPECT_NE(std::string(fg->outputs[0]->outTmp->name), fg->outputs[1]->outTmp->name);
    EXPECT_FALSE(fg->graph) << "configured later";

    // A description the library cannot parse gives its status back.
    auto broken = std::make_unique<FftoolFilterGraph>();
    broken->graphDesc = "nosuchfilter";
    EXPECT_LT(fftool_init_complex_filter_graph(broken.get()), 0);
}

// What ffprobe reports of a file's streams: "video 160x120 yuv420p", "audio 22050 1", in file order.
QStringList probeStreams(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,width,height,pix_fmt,sample_rate,channels",
                              "-of", "compact=p=0:nk=1", path});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return {"<ffprobe failed>"};
    QStringList streams;
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('|');
        if (f.value(0) == "video")
            streams << QString("video %1x%2 %3").arg(f.value(1), f.value(2), f.value(3));
        else if (f.value(0) == "audio")
            streams << QString("audio %1 %2").arg(f.value(1), f.value(2));
    }
    return streams;
}

int runTool(const std::vector<std::string>& args)
{
    std::vector<std::string> copy = args;
    copy.insert(copy.begin(), "ffmpeg");
    std::vector<char*> argv;
    for (std::string& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return fftool_main(int(copy.size()), argv.data(), "filter-test");
}

// A 320x240 H.264 picture with a 44.1 kHz stereo AAC tone; empty when it cannot be made.
std::string makeInput(const QTemporaryDir& dir, double seconds)
{
    const QString input = dir.filePath("in.mp4");
    vdtest::MediaSpec spec;
    spec.seconds = seconds;
    spec.audioFrequency = 440;
    return vdtest::makeMedia(input, spec) ? input.toStdString() : std::string();
}

TEST(FftoolFilterRunTest, FilteredTranscodesGiveTheAskedPicturesAndSound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string in = makeInput(dir, 1.0);
    ASSERT_FALSE(in.empty());

    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        QStringList expected;
    };
    const Case cases[] = {
        {"vf scale", {"-vf", "scale=160:120", "-c:v", "mpeg4", "-an"}, {"video 160x120 yuv420p"}},
        {"fixed frame size",
         {"-s", "200x100", "-c:v", "mpeg4", "-c:a", "aac"},
         {"video 200x100 yuv420p", "audio 44100 2"}},
        {"format the encoder lacks", {"-pix_fmt", "rgb24", "-c:v", "mpeg4", "-an"}, {"video 320x240 yuv420p"}},
        // "+" turns conversion off: the decoded format must already be it.
        {"exact format", {"-pix_fmt", "+yuv420p", "-c:v", "libx264", "-an"}, {"video 320x240 yuv420p"}},
        {"channel map", {"-vn", "-map_channel", "0.1.1", "-c:a", "aac"}, {"audio 44100 1"}},
        {"af with sound settings",
         {"-vn", "-af", "volume=0.5", "-ar", "22050", "-ac", "1", "-c:a", "aac"},
         {"audio 22050 1"}},
        {"complex graph by label",
         {"-filter_complex", "[0:v]scale=64:48[small]", "-map", "[small]", "-map", "0:a", "-c:v", "mpeg4", "-c:a",
          "aac"},
         {"video 64x48 yuv420p", "audio 44100 2"}},
        {"complex graph unlabelled",
         {"-filter_complex", "hflip,scale=80:60", "-c:v", "mpeg4", "-an"},
         {"video 80x60 yuv420p"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = dir.filePath(QString("out%1.mkv").arg(n++)).toStdString();
        std::vector<std::string> args = {"-nostats", "-y", "-i", in};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(output);
        EXPECT_EQ(runTool(args), 0);
        EXPECT_EQ(probeStreams(QString::fromStdString(output)), c.expected);
        EXPECT_TRUE(fftool_run().filterGraphs.empty()) << "the run leaves no graph behind";
    }

    // A simple graph with two outputs ends the run with a failure.
    const LibraryLog log;
    EXPECT_NE(runTool({"-nostats", "-y", "-i", in, "-vf", "split[a][b]", "-an",
                       dir.filePath("fail.mkv").toStdString()}),
              0);
    EXPECT_TRUE(log.contains("it had 1 input(s) and >1 output(s)"));
    // So does an exact format that nothing converts to.
    EXPECT_NE(runTool({"-nostats", "-y", "-i", in, "-pix_fmt", "+yuv444p", "-c:v", "libx264", "-an",
                       dir.filePath("fail.mkv").toStdString()}),
              0);
}

TEST(FftoolFilterRunTest, BadComplexGraphsEndTheRunWithTheirMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string in = makeInput(dir, 0.4);
    ASSERT_FALSE(in.empty());
    const std::string out = dir.filePath("out.mkv").toStdString();

    struct Case
    {
        std::vector<std::string> options;
        const char* message;
    };
    const Case cases[] = {
        {{"-filter_complex", "[5:v]null[o]", "-map", "[o]"},
         "Invalid file index 5 in filtergraph description [5:v]null[o].\n"},
        {{"-filter_complex", "[0:s]null[o]", "-map", "[o]"},
         "Stream specifier 's' in filtergraph description [0:s]null[o] matches no streams.\n"},
        {{"-filter_complex", "null[a]", "-filter_complex", "null[b]", "-map", "[a]", "-map", "[b]"},
         "Cannot find a matching stream for unlabeled input pad 0 on filter Parsed_null_0\n"},
        {{"-filter_complex", "[0:v]split[a][b]", "-map", "[a]", "-c:v", "mpeg4"},
         "Filter split:output1 has a unconnected output\n"},
        {{"-filter_complex", "[0:v]hflip[o]", "-map", "[o]", "-c:v", "copy"},
         "Streamcopy requested for output stream 0:0, which is fed from a complex filtergraph. Filtering and "
         "streamcopy cannot be used together.\n"},
        {{"-filter_complex", "[0:v]hflip[o]", "-map", "[o]", "-vf", "vflip", "-c:v", "mpeg4"},
         "Filtergraph 'vflip' was specified through the -vf/-af/-filter option for output stream 0:0, which is fed "
         "from a complex filtergraph.\nFiltergraph and -filter_complex cannot be used together for the same "
         "stream.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"-nostats", "-y", "-i", in};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(out);
        const LibraryLog log;
        EXPECT_NE(runTool(args), 0);
        const std::string logged = log.all();
        EXPECT_TRUE(log.contains(c.message)) << logged.substr(logged.size() - std::min<size_t>(logged.size(), 2000));
        EXPECT_TRUE(fftool_run().filterGraphs.empty());
        EXPECT_TRUE(fftool_run().inputStreams.empty());
    }
}

} // namespace fftool_filter_test
} // namespace
