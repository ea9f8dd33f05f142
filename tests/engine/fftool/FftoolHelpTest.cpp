#include "engine/fftool/cmdutils_help.h"
#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

namespace {
namespace fftool_help_test {

// Captures the listing output; the run's log lands there too once a help
// handler switched it, and anything logged otherwise is kept apart. The
// handlers are only ever called inside a run, so the test's thread works for
// one meanwhile.
class FftoolHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fftool_reset_option_values();
        fftool_reset_run_log();
        listing().clear();
        logged().clear();
        fftool_set_listing_sink([](std::string_view text) { listing().append(text); });
        fftool_set_host_log_callback(&FftoolHelpTest::collectLog);
    }
    void TearDown() override
    {
        fftool_reset_run_log();
        fftool_set_host_log_callback(nullptr);
        fftool_set_listing_sink({});
        fftool_reset_option_values();
    }

    static std::string& listing()
    {
        static std::string text;
        return text;
    }
    struct LogLine
    {
        int level;
        std::string text;
    };
    static std::vector<LogLine>& logged()
    {
        static std::vector<LogLine> lines;
        return lines;
    }
    static void collectLog(void*, int level, const char* fmt, va_list vl)
    {
        char buffer[4096];
        std::vsnprintf(buffer, sizeof buffer, fmt, vl);
        logged().push_back({level, buffer});
    }
    static std::string loggedText()
    {
        std::string all;
        for (const LogLine& line : logged())
            all += line.text;
        return all;
    }

    static bool has(const std::string& text) { return listing().find(text) != std::string::npos; }
    const FftoolRunLogThread m_runThread;
    static bool hasLine(const std::string& pattern)
    {
        return std::regex_search(listing(), std::regex("(^|\n)" + pattern + "\n"));
    }
    // Help messages about the topic itself reach the listing at error level.
    static std::string help(const char* topic)
    {
        listing().clear();
        EXPECT_EQ(fftool_show_help(nullptr, "h", topic), 0);
        return listing();
    }
};

TEST_F(FftoolHelpTest, BasicHelpShowsUsageAndTheBasicOptionLists)
{
    const std::string text = help(nullptr);
    EXPECT_EQ(text.rfind("Hyper fast Audio and Video encoder\n"
                         "usage: ffmpeg [options] [[infile options] -i infile]... {[outfile options] outfile}...\n"
                         "\n"
                         "Getting help:\n"
                         "    -h      -- print basic options\n",
                         0),
              0u)
        << text.substr(0, 400);
    EXPECT_TRUE(has("    See man ffmpeg for detailed description of the options.\n\n"));
    for (const char* title : {"Print help / information / capabilities:", "Global options (affect whole program "
                                                                          "instead of just one file:",
                              "Per-file main options:", "Video options:", "Audio options:", "Subtitle options:"}) {
        EXPECT_TRUE(hasLine(std::regex_replace(title, std::regex(R"([()/])"), R"(\$&)"))) << title;
    }
    for (const char* title : {"Advanced global options:", "Advanced per-file options:", "Advanced Video options:",
                              "Advanced Audio options:"}) {
        EXPECT_FALSE(has(title)) << title;
    }
    // Names padded to 17 columns, then two spaces and the help text.
    EXPECT_TRUE(hasLine("-L                  show the licence"));
    EXPECT_TRUE(hasLine("-loglevel loglevel  set logging level"));
    // An expert option stays out of the basic lists.
    EXPECT_FALSE(has("-hide_banner"));
    EXPECT_FALSE(has("AVCodecContext AVOptions:"));
}

TEST_F(FftoolHelpTest, LongAndFullHelpAddTheAdvancedListsAndLibraryOptions)
{
    const std::string longHelp = help("long");
    EXPECT_TRUE(has("Advanced global options:\n"));
    EXPECT_TRUE(has("Advanced Video options:\n"));
    EXPECT_TRUE(has("-hide_banner"));
    EXPECT_FALSE(has("AVCodecContext AVOptions:"));

    const std::string fullHelp = help("full");
    EXPECT_TRUE(has("Advanced global options:\n"));
    EXPECT_TRUE(has("AVCodecContext AVOptions:"));
    EXPECT_TRUE(has("AVFormatContext AVOptions:"));
    EXPECT_TRUE(has("SWScaler AVOptions:"));
    EXPECT_TRUE(has("SWResampler AVOptions:"));
    EXPECT_TRUE(has("scale(2ref) AVOptions:")) << "filters are children of the filter class";
    EXPECT_TRUE(has("libx264 AVOptions:")) << "encoders are children of the codec class";
    EXPECT_GT(fullHelp.size(), longHelp.size());
}

TEST_F(FftoolHelpTest, UnknownHelpTopicFallsBackToBasicHelp)
{
    const std::string text = help("bogus");
    EXPECT_TRUE(has("Unknown help option 'bogus'.\n"));
    bool atError = false;
    for (const LogLine& line : logged())
        atError |= line.level == AV_LOG_ERROR && line.text.find("Unknown help option") != std::string::npos;
    EXPECT_FALSE(atError) << "the log was switched to the listing before the message";
    EXPECT_TRUE(has("Getting help:\n"));
    EXPECT_FALSE(has("Advanced global options:"));
}

TEST_F(FftoolHelpTest, CodecHelp)
{
    struct Case
    {
        const char* topic;
        std::vector<const char*> expected;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {"encoder=libx264",
         {"Encoder libx264 [libx264 H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10]:\n", "    General capabilities: dr1 delay threads \n",
          "    Threading capabilities: auto\n", "    Supported pixel formats: yuv420p", "libx264 AVOptions:", "-preset"},
         {"Decoder "}},
        {"decoder=h264",
         {"Decoder h264 [H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10]:\n    General capabilities: dr1 delay \n"
          "    Threading capabilities: frame and slice\n"},
         {"Encoder "}},
        // A codec whose decoders all have other names: every one of them.
        {"decoder=amr_nb", {"Decoder amrnb [AMR-NB (Adaptive Multi-Rate NarrowBand)]:\n"}, {}},
        {"decoder=cscd", {"Decoder camstudio [CamStudio]:\n"}, {}},
        {"encoder", {"No codec name specified.\n"}, {}},
        {"encoder=nosuchcodec", {"Codec 'nosuchcodec' is not recognized by FFmpeg.\n"}, {}},
        {"encoder=vp6",
         {"Codec 'vp6' is known to FFmpeg, but no encoders for it are available. FFmpeg might need to be recompiled "
          "with additional external libraries.\n"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        help(c.topic);
        for (const char* text : c.expected)
            EXPECT_TRUE(has(text)) << text << "\n---\n" << listing().substr(0, 600);
        for (const char* text : c.absent)
            EXPECT_FALSE(has(text)) << text;
        EXPECT_FALSE(has("Getting help:")) << "a topic shows no default help";
    }
}

TEST_F(FftoolHelpTest, FormatFilterAndBitstreamFilterHelp)
{
    struct Case
    {
        const char* topic;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"muxer=matroska",
         {"Muxer matroska [Matroska]:\n", "    Common extensions: mkv.\n", "    Mime type: video/x-matroska.\n",
          "    Default video codec: h264.\n", "    Default subtitle codec: ass.\n", "matroska/webm muxer AVOptions:"}},
        {"muxer=nosuch", {"Unknown format 'nosuch'.\n"}},
        {"demuxer=matroska",
         {"Demuxer matroska,webm [Matroska / WebM]:\n", "    Common extensions: mkv,mk3d,mka,mks,webm.\n"}},
        {"demuxer=wav", {"Demuxer wav [WAV / WAVE (Waveform Audio)]:\nWAV demuxer AVOptions:"}},
        {"demuxer=nosuch", {"Unknown format 'nosuch'.\n"}},
        {"filter=scale",
         {"Filter scale\n  Scale the input video size and/or convert the image format.\n",
          "    Inputs:\n       #0: default (video)\n", "    Outputs:\n       #0: default (video)\n",
          "scale(2ref) AVOptions:"}},
        {"filter=testsrc", {"    Inputs:\n        none (source filter)\n"}},
        {"filter=amix", {"    Inputs:\n        dynamic (depending on the options)\n"}},
        {"filter=volume", {"This filter has support for timeline through the 'enable' option.\n"}},
        {"filter", {"No filter name specified.\n"}},
        {"filter=nosuch", {"Unknown filter 'nosuch'.\n"}},
        {"bsf=h264_mp4toannexb", {"Bit stream filter h264_mp4toannexb\n", "    Supported codecs: h264\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        help(c.topic);
        for (const char* text : c.expected)
            EXPECT_TRUE(has(text)) << text << "\n---\n" << listing().substr(0, 600);
    }
}

TEST_F(FftoolHelpTest, HelpSendsOnlyItsOwnRunsLogToTheListing)
{
    help(nullptr);
    listing().clear();
    av_log(nullptr, AV_LOG_INFO, "during the help run\n");
    std::thread([] { av_log(nullptr, AV_LOG_INFO, "elsewhere meanwhile\n"); }).join();
    EXPECT_TRUE(has("during the help run\n"));
    EXPECT_FALSE(has("elsewhere"));
    EXPECT_NE(loggedText().find("elsewhere meanwhile\n"), std::string::npos);

    // The next run starts with its log going to the host again.
    fftool_reset_run_log();
    listing().clear();
    logged().clear();
    av_log(nullptr, AV_LOG_INFO, "after the run\n");
    EXPECT_FALSE(has("after the run"));
    EXPECT_NE(loggedText().find("after the run\n"), std::string::npos);
}

TEST_F(FftoolHelpTest, BannerAndVersion)
{
    char program[] = "ffmpeg";
    char input[] = "-i";
    char name[] = "in.mp4";
    char version[] = "-version";
    char* plain[] = {program, input, name, nullptr};
    fftool_print_banner(3, plain, fftool_option_table);
    const std::string banner = loggedText();
    EXPECT_EQ(banner.rfind("ffmpeg version 4.0.3 Copyright (c) 2000-2016 the FFmpeg developers\n", 0), 0u) << banner;
    EXPECT_NE(banner.find("\n  built with "), std::string::npos);
    EXPECT_NE(banner.find(std::string("\n  configuration: ") + avutil_configuration() + "\n"), std::string::npos);
    char libavcodec[80];
    std::snprintf(libavcodec, sizeof libavcodec, "  libavcodec     %2d.%3d.%3d / %2d.%3d.%3d\n",
                  LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO,
                  AV_VERSION_MAJOR(avcodec_version()), AV_VERSION_MINOR(avcodec_version()),
                  AV_VERSION_MICRO(avcodec_version()));
    EXPECT_NE(banner.find(libavcodec), std::string::npos) << banner;
    for (const char* lib : {"avutil", "avformat", "avdevice", "avfilter", "swscale", "swresample"})
        EXPECT_NE(banner.find(std::string("  lib") + lib), std::string::npos) << lib;
    EXPECT_TRUE(listing().empty()) << "the banner goes to the log";

    // -version anywhere suppresses it, and so does -hide_banner.
    logged().clear();
    char* withVersion[] = {program, version, nullptr};
    fftool_print_banner(2, withVersion, fftool_option_table);
    fftool_options().hide_banner = 1;
    fftool_print_banner(3, plain, fftool_option_table);
    EXPECT_TRUE(loggedText().empty()) << loggedText();

    // -version: the same lines without indent.
    listing().clear();
    EXPECT_EQ(fftool_show_version(nullptr, "version", nullptr), 0);
    EXPECT_EQ(listing().rfind("ffmpeg version 4.0.3 Copyright (c) 2000-2016 the FFmpeg developers\nbuilt with ", 0),
              0u);
    EXPECT_NE(listing().find(std::string(libavcodec + 2)), std::string::npos);
    EXPECT_EQ(listing().find("\n  lib"), std::string::npos);
}

TEST_F(FftoolHelpTest, BuildConfigurationListsOneOptionPerLine)
{
    EXPECT_EQ(fftool_show_build_config(nullptr, "buildconf", nullptr), 0);
    EXPECT_EQ(listing().rfind("\n  configuration:\n", 0), 0u);
    const std::string configure = avutil_configuration();
    const std::string first = configure.substr(0, configure.find(" --"));
    EXPECT_TRUE(hasLine("    " + std::regex_replace(first, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")));
    // Every printed option starts with its dashes, at the same indent.
    std::regex optionLine("^    --[^ ].*$");
    size_t lines = 0;
    size_t start = listing().find("configuration:\n") + 15;
    while (start < listing().size()) {
        const size_t end = listing().find('\n', start);
        const std::string line = listing().substr(start, end - start);
        EXPECT_TRUE(std::regex_match(line, optionLine)) << line;
        ++lines;
        start = end + 1;
    }
    EXPECT_GT(lines, 5u);
}

struct ListingCase
{
    const char* name;
    int (*handler)(void*, const char*, const char*);
    const char* legend;      // the listing starts with it
    const char* entryRegex;  // a line that must be there
};

TEST_F(FftoolHelpTest, ListingsStartWithTheirLegendAndHoldEntries)
{
    const ListingCase cases[] = {
        {"codecs", fftool_show_codecs,
         "Codecs:\n D..... = Decoding supported\n .E.... = Encoding supported\n ..V... = Video codec\n"
         " ..A... = Audio codec\n ..S... = Subtitle codec\n ...I.. = Intra frame-only codec\n"
         " ....L. = Lossy compression\n .....S = Lossless compression\n -------\n",
         R"( DEV\.LS h264 {17}H\.264 / AVC / MPEG-4 AVC / MPEG-4 part 10 \(decoders: h264 h264_v4l2m2m .*\)( \(encoders: libx264 .*\))?)"},
        {"decoders", fftool_show_decoders,
         "Decoders:\n V..... = Video\n A..... = Audio\n S..... = Subtitle\n .F.... = Frame-level multithreading\n"
         " ..S... = Slice-level multithreading\n ...X.. = Codec is experimental\n ....B. = Supports draw_horiz_band\n"
         " .....D = Supports direct rendering method 1\n ------\n",
         R"( VFS..D h264 {17}H\.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)"},
        {"encoders", fftool_show_encoders, "Encoders:\n V..... = Video\n",
         R"( V....D libx264 {14}libx264 H\.264 / AVC / MPEG-4 AVC / MPEG-4 part 10 \(codec h264\))"},
        {"formats", fftool_show_formats, "File formats:\n D. = Demuxing supported\n .E = Muxing supported\n --\n",
         R"( DE avi {13}AVI \(Audio Video Interleaved\))"},
        {"bsfs", fftool_show_bit_stream_filters, "Bitstream filters:\n", "h264_mp4toannexb"},
        {"protocols", fftool_show_protocols, "Supported file protocols:\nInput:\n", "  file"},
        {"filters", fftool_show_filters,
         "Filters:\n  T.. = Timeline support\n  .S. = Slice threading\n  ..C = Command support\n"
         "  A = Audio input/output\n  V = Video input/output\n  N = Dynamic number and/or type of input/output\n"
         "  | = Source or sink filter\n",
         R"( \.\.C scale {13}V->V {7}Scale the input video size and/or convert the image format\.)"},
        {"pix_fmts", fftool_show_pixel_formats,
         "Pixel formats:\nI.... = Supported Input  format for conversion\n"
         ".O... = Supported Output format for conversion\n..H.. = Hardware accelerated format\n"
         "...P. = Paletted format\n....B = Bitstream format\nFLAGS NAME            NB_COMPONENTS BITS_PER_PIXEL\n"
         "-----\n",
         R"(IO\.\.\. yuv420p {16}3 {12}12)"},
        {"layouts", fftool_show_layouts, "Individual channels:\nNAME           DESCRIPTION\n", R"(stereo {9}FL\+FR)"},
        {"sample_fmts", fftool_show_sample_formats, "name   depth\n", R"(s16 {6}16 ?)"},
        {"colors", fftool_show_colors, "name                             #RRGGBB\n", R"(AliceBlue {24}#f0f8ff)"},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.name);
        listing().clear();
        EXPECT_EQ(c.handler(nullptr, c.name, nullptr), 0);
        EXPECT_EQ(listing().rfind(c.legend, 0), 0u) << listing().substr(0, 500);
        EXPECT_TRUE(hasLine(c.entryRegex)) << c.entryRegex;
    }
}

TEST_F(FftoolHelpTest, ListingDetails)
{
    // Names come in byte order, each once.
    fftool_show_formats(nullptr, "formats", nullptr);
    const std::regex entry(R"(^ [D ][E ] (\S+) )");
    std::string previous;
    size_t start = listing().find(" --\n") + 4;
    while (start < listing().size()) {
        const size_t end = listing().find('\n', start);
        std::smatch m;
        const std::string line = listing().substr(start, end - start);
        ASSERT_TRUE(std::regex_search(line, m, entry)) << line;
        EXPECT_LT(previous, m[1].str());
        previous = m[1].str();
        start = end + 1;
    }

    // The second standard-layout section follows the channels.
    listing().clear();
    fftool_show_layouts(nullptr, "layouts", nullptr);
    EXPECT_TRUE(has("\nStandard channel layouts:\nNAME           DECOMPOSITION\n"));
    EXPECT_TRUE(hasLine(R"(FL {13}front left)"));
    EXPECT_TRUE(hasLine(R"(5\.1 {12}FL\+FR\+FC\+LFE\+BL\+BR)"));

    listing().clear();
    fftool_show_protocols(nullptr, "protocols", nullptr);
    EXPECT_TRUE(has("Output:\n"));

    listing().clear();
    EXPECT_EQ(fftool_show_hwaccels(nullptr, "hwaccels", nullptr), 0);
    EXPECT_EQ(listing(), "Hardware acceleration methods:\n\n");

    listing().clear();
    EXPECT_EQ(fftool_show_sources(nullptr, "sources", nullptr), 0);
    EXPECT_EQ(listing(), "\nDevice name is not provided.\nYou can pass devicename[,opt1=val1[,opt2=val2...]] as an "
                         "argument.\n");

    listing().clear();
    EXPECT_EQ(fftool_show_license(nullptr, "L", nullptr), 0);
    EXPECT_EQ(listing().rfind("ffmpeg is free software;", 0), 0u);
    EXPECT_TRUE(has("version 2.1 of the License"));
    EXPECT_TRUE(has("along with ffmpeg;"));
}

TEST_F(FftoolHelpTest, DeviceListingKeepsTheLogLevelAndRefusesBadOptions)
{
    av_log_set_level(AV_LOG_INFO);
    fftool_set_run_log_level(AV_LOG_VERBOSE);
    // A device that cannot enumerate, then one name matching nothing.
    EXPECT_EQ(fftool_show_sinks(nullptr, "sinks", "nosuchdevice"), 0);
    EXPECT_TRUE(listing().empty()) << listing();
    EXPECT_EQ(fftool_run_log_level(), AV_LOG_VERBOSE);
    EXPECT_LT(fftool_show_sources(nullptr, "sources", "x11grab,broken"), 0);
    EXPECT_EQ(fftool_run_log_level(), AV_LOG_VERBOSE);
    EXPECT_EQ(av_log_get_level(), AV_LOG_INFO);
}

int runTool(std::vector<std::string> args)
{
    args.insert(args.begin(), "ffmpeg");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return fftool_main(int(args.size()), argv.data(), "help-test");
}

TEST_F(FftoolHelpTest, InformationRunsPrintAndTheNextRunLogsAsBefore)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* starts;
    };
    const Case cases[] = {
        {{"-hide_banner", "-h"}, "Hyper fast Audio and Video encoder\n"},
        {{"-hide_banner", "-h", "filter=hflip"}, "Filter hflip\n"},
        {{"-version"}, "ffmpeg version 4.0.3 "},
        {{"-hide_banner", "-hwaccels"}, "Hardware acceleration methods:\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        listing().clear();
        logged().clear();
        EXPECT_EQ(runTool(c.args), 0);
        EXPECT_EQ(listing().rfind(c.starts, 0), 0u) << listing().substr(0, 300);
        // Library lines below the run's log level stay out of the listing.
        EXPECT_EQ(listing().find("Successfully parsed"), std::string::npos) << listing();

        // The following run's log goes where it went before the help run.
        listing().clear();
        EXPECT_NE(runTool({"-hide_banner", "-i", "/nonexistent/input.mp4", "/nonexistent/out.mkv"}), 0);
        EXPECT_TRUE(listing().empty()) << listing().substr(0, 300);
        EXPECT_NE(loggedText().find("/nonexistent/input.mp4"), std::string::npos);
    }
}

} // namespace fftool_help_test
} // namespace
