#include "engine/fftool/cmdutils.h"
#include "engine/fftool/cmdutils_help.h"
#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

#include "tests/support/MediaFixture.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace {

// Everything FFmpeg's log receives while the object lives, with its level,
// as the tool's host callback. The option layer is only ever called inside a
// run, so the test's thread works for one meanwhile, and that run's log lets
// every level through until a run of its own sets another.
class OptTestLog
{
public:
    OptTestLog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex());
            entries().clear();
        }
        m_level = av_log_get_level();
        fftool_reset_run_log();
        fftool_set_run_log_level(AV_LOG_TRACE);
        fftool_set_host_log_callback(&OptTestLog::collect);
    }
    ~OptTestLog()
    {
        fftool_set_host_log_callback(nullptr);
        av_log_set_level(m_level);
        fftool_reset_run_log();
    }
    OptTestLog(const OptTestLog&) = delete;
    OptTestLog& operator=(const OptTestLog&) = delete;

    // All the text logged, pieces joined as they arrived.
    std::string text() const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        std::string all;
        for (const auto& entry : entries())
            all += entry.second;
        return all;
    }
    // Whether `piece` was logged in one call at exactly `level`.
    bool logged(int level, const std::string& piece) const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        for (const auto& entry : entries()) {
            if (entry.first == level && entry.second.find(piece) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    static void collect(void*, int level, const char* fmt, va_list vl)
    {
        char text[2048];
        std::vsnprintf(text, sizeof(text), fmt, vl);
        const std::lock_guard<std::mutex> lock(mutex());
        entries().emplace_back(level, text);
    }
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static std::vector<std::pair<int, std::string>>& entries()
    {
        static std::vector<std::pair<int, std::string>> shared;
        return shared;
    }

    const FftoolRunLogThread m_runThread;
    int m_level = AV_LOG_INFO;
};

// An argument vector as the tool takes it: the program name first and a
// null entry after the last.
class OptTestArgs
{
public:
    OptTestArgs(std::initializer_list<std::string> args) : m_args(args)
    {
        m_args.insert(m_args.begin(), "ffmpeg");
        for (std::string& arg : m_args)
            m_pointers.push_back(arg.data());
        m_pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(m_args.size()); }
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_pointers;
};

// True when `step` ended the run: fftool_exit unwinds with the entry's
// private exception, which only fftool_main may name.
bool optTestEndsRun(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        return true;
    }
    return false;
}

int optTestSplit(FftoolOptionParseContext& octx, OptTestArgs& args)
{
    return fftool_split_command_line(&octx, args.argc(), args.argv(), fftool_option_table, fftool_option_groups, 2);
}

const FftoolOptionGroup& optTestOnlyGroup(const FftoolOptionParseContext& octx, FftoolGroupKind kind)
{
    const auto& groups = octx.groups[kind].groups;
    EXPECT_EQ(groups.size(), 1u);
    return groups.front();
}

std::string optTestDictValue(const AVDictionary* dict, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(dict, key, nullptr, 0);
    return entry ? entry->value : "<none>";
}

// Leaves the process-wide values and the library dictionaries as a run
// starts them, before and after each test.
class FftoolOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fftool_reset_option_values();
        fftool_free_option_dicts();
    }
    void TearDown() override
    {
        fftool_reset_option_values();
        fftool_free_option_dicts();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The table

TEST(FftoolOptionTable, HoldsTheOptionsInOrderWithTheirFlags)
{
    const std::vector<std::string> names = {
        "L", "h", "?", "help", "-help", "version", "buildconf", "formats", "devices", "codecs", "decoders",
        "encoders", "bsfs", "protocols", "filters", "pix_fmts", "layouts", "sample_fmts", "colors", "loglevel", "v",
        "report", "max_alloc", "cpuflags", "hide_banner", "sources", "sinks", "f", "y", "n", "ignore_unknown",
        "copy_unknown", "c", "codec", "pre", "map", "map_channel", "map_metadata", "map_chapters", "t", "to", "fs",
        "ss", "sseof", "seek_timestamp", "accurate_seek", "itsoffset", "itsscale", "timestamp", "metadata",
        "program", "dframes", "benchmark", "benchmark_all", "progress", "stdin", "timelimit", "dump", "hex", "re",
        "target", "vsync", "frame_drop_threshold", "async", "adrift_threshold", "copyts", "start_at_zero", "copytb",
        "shortest", "apad", "dts_delta_threshold", "dts_error_threshold", "xerror", "abort_on", "copyinkf",
        "copypriorss", "frames", "tag", "q", "qscale", "profile", "filter", "filter_script", "reinit_filter",
        "filter_complex", "lavfi", "filter_complex_script", "stats", "attach", "dump_attachment", "stream_loop",
        "debug_ts", "max_error_rate", "discard", "disposition", "thread_queue_size", "vframes", "r", "s", "aspect",
        "pix_fmt", "bits_per_raw_sample", "intra", "vn", "rc_override", "vcodec", "sameq", "same_quant", "timecode",
        "pass", "passlogfile", "deinterlace", "psnr", "vstats", "vstats_file", "vf", "intra_matrix", "inter_matrix",
        "chroma_intra_matrix", "top", "vtag", "qphist", "force_fps", "streamid", "force_key_frames", "ab", "b",
        "hwaccel", "hwaccel_device", "videotoolbox_pixfmt", "hwaccels", "autorotate", "aframes", "aq", "ar", "ac",
        "an", "acodec", "atag", "vol", "sample_fmt", "channel_layout", "af", "guess_layout_max", "sn", "scodec",
        "stag", "fix_sub_duration", "canvas_size", "vc", "tvstd", "isync", "muxdelay", "muxpreload",
        "override_ffserver", "sdp_file", "bsf", "absf", "vbsf", "apre", "vpre", "spre", "fpre", "dcodec", "dn"};
    const std::map<int, std::vector<std::string>> flagGroups = {
        {0x0, {"report"}},
        {0x1, {"loglevel", "v", "max_alloc"}},
        {0x2, {"y", "n", "ignore_unknown", "stats"}},
        {0x5, {"cpuflags", "progress", "timelimit", "vsync", "abort_on", "filter_complex", "lavfi", "filter_complex_script"}},
        {0x6, {"hide_banner", "copy_unknown", "benchmark", "benchmark_all", "stdin", "dump", "hex", "copyts",
               "start_at_zero", "xerror", "debug_ts", "isync"}},
        {0xd, {"videotoolbox_pixfmt"}},
        {0x14, {"sameq", "same_quant", "vstats"}},
        {0x15, {"vstats_file", "vc", "tvstd"}},
        {0x16, {"intra", "deinterlace", "psnr", "qphist"}},
        {0x85, {"async", "copytb"}},
        {0x91, {"bits_per_raw_sample"}},
        {0xa1, {"vol"}},
        {0x101, {"max_error_rate"}},
        {0x105, {"frame_drop_threshold", "adrift_threshold", "dts_delta_threshold", "dts_error_threshold"}},
        {0x800, {"L", "h", "?", "help", "-help", "version", "buildconf", "formats", "devices", "codecs", "decoders",
                 "encoders", "bsfs", "protocols", "filters", "pix_fmts", "layouts", "sample_fmts", "colors", "hwaccels"}},
        {0x801, {"sources", "sinks"}},
        {0x44006, {"accurate_seek", "re"}},
        {0x44081, {"seek_timestamp"}},
        {0x44085, {"stream_loop", "thread_queue_size"}},
        {0x48007, {"autorotate"}},
        {0x48009, {"discard"}},
        {0x4800d, {"dump_attachment"}},
        {0x4801d, {"hwaccel", "hwaccel_device"}},
        {0x48081, {"reinit_filter"}},
        {0x480a5, {"guess_layout_max"}},
        {0x48206, {"fix_sub_duration"}},
        {0x48209, {"canvas_size"}},
        {0x54005, {"itsoffset"}},
        {0x68005, {"itsscale"}},
        {0x80005, {"sdp_file"}},
        {0x80006, {"override_ffserver"}},
        {0x82001, {"timestamp", "target"}},
        {0x82005, {"map", "map_channel", "dframes", "qscale", "profile", "attach", "fpre"}},
        {0x82011, {"vframes", "timecode", "vf", "ab", "b"}},
        {0x82015, {"streamid", "vbsf", "vpre"}},
        {0x82021, {"aframes", "aq", "af"}},
        {0x82025, {"atag", "absf", "apre"}},
        {0x82205, {"stag", "spre"}},
        {0x84006, {"shortest"}},
        {0x84085, {"map_chapters"}},
        {0x84105, {"muxdelay", "muxpreload"}},
        {0x84401, {"fs"}},
        {0x88006, {"copyinkf"}},
        {0x88009, {"pre", "map_metadata", "metadata", "program", "apad", "filter", "filter_script", "disposition"}},
        {0x8800d, {"bsf"}},
        {0x88016, {"force_fps"}},
        {0x88019, {"aspect"}},
        {0x8801d, {"rc_override", "passlogfile", "intra_matrix", "inter_matrix", "chroma_intra_matrix", "force_key_frames"}},
        {0x88085, {"copypriorss"}},
        {0x88091, {"pass"}},
        {0x88401, {"frames"}},
        {0x94001, {"to"}},
        {0xa8005, {"q"}},
        {0xc2011, {"vcodec"}},
        {0xc2015, {"vtag"}},
        {0xc2021, {"acodec"}},
        {0xc2025, {"channel_layout"}},
        {0xc2201, {"scodec"}},
        {0xc3005, {"dcodec"}},
        {0xc4009, {"f"}},
        {0xc4012, {"vn", "dn"}},
        {0xc4022, {"an"}},
        {0xc4202, {"sn"}},
        {0xc8009, {"c", "codec"}},
        {0xc800d, {"tag"}},
        {0xc8019, {"r"}},
        {0xc801d, {"pix_fmt"}},
        {0xc802d, {"sample_fmt"}},
        {0xc8095, {"top"}},
        {0xc80a1, {"ar", "ac"}},
        {0xc8219, {"s"}},
        {0xd4001, {"t", "ss", "sseof"}},
    };
    std::map<std::string, int> expectedFlags;
    for (const auto& [flags, members] : flagGroups) {
        for (const std::string& name : members)
            EXPECT_TRUE(expectedFlags.emplace(name, flags).second) << name << " is in two flag groups";
    }

    ASSERT_EQ(names.size(), static_cast<std::size_t>(fftool_option_count));
    EXPECT_EQ(expectedFlags.size(), names.size());
    for (int i = 0; i < fftool_option_count; ++i) {
        const FftoolOptionDef& def = fftool_option_table[i];
        ASSERT_NE(def.name, nullptr) << "entry " << i;
        EXPECT_EQ(def.name, names[static_cast<std::size_t>(i)]) << "entry " << i;
        EXPECT_EQ(def.flags, expectedFlags[def.name]) << def.name;
    }
    EXPECT_EQ(fftool_option_table[fftool_option_count].name, nullptr);
}

TEST(FftoolOptionTable, EveryEntryHasTheTargetItsFlagsName)
{
    const int valueKinds = FFTOOL_OPT_STRING | FFTOOL_OPT_BOOL | FFTOOL_OPT_INT | FFTOOL_OPT_INT64 | FFTOOL_OPT_TIME
                           | FFTOOL_OPT_FLOAT | FFTOOL_OPT_DOUBLE;
    for (const FftoolOptionDef* po = fftool_option_table; po->name; ++po) {
        SCOPED_TRACE(po->name);
        const bool perFile = po->flags & (FFTOOL_OPT_PERFILE | FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC);
        if (perFile) {
            EXPECT_TRUE(po->flags & (FFTOOL_OPT_INPUT | FFTOOL_OPT_OUTPUT));
        }
        if (po->flags & (FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC)) {
            EXPECT_NE(po->field, nullptr);
            EXPECT_TRUE(po->flags & valueKinds);
        } else if (po->flags & valueKinds) {
            EXPECT_NE(po->variable, nullptr);
        } else {
            EXPECT_NE(po->handler, nullptr);
        }
        EXPECT_NE(po->help, nullptr);
    }
}

TEST(FftoolOptionTable, TellingRowsKeepTheirTexts)
{
    struct Row
    {
        const char* name;
        const char* help;
        const char* argname; // null: none
    };
    const Row rows[] = {
        {"c", "codec name", "codec"},
        {"codec", "codec name", "codec"},
        {"map", "set input stream mapping", "[-]input_file_id[:stream_specifier][,sync_file_id[:stream_specifier]]"},
        {"metadata", "add metadata", "string=string"},
        {"y", "overwrite output files", nullptr},
        {"n", "never overwrite output files", nullptr},
        {"vcodec", "force video codec ('copy' to copy stream)", "codec"},
        {"acodec", "force audio codec ('copy' to copy stream)", "codec"},
        {"scodec", "force subtitle codec ('copy' to copy stream)", "codec"},
        {"ss", "set the start time offset", "time_off"},
        {"loglevel", "set logging level", "loglevel"},
        {"v", "set logging level", "loglevel"},
        {"report", "generate a report", nullptr},
        {"stdin", "enable or disable interaction on standard input", nullptr},
        {"max_error_rate", "maximum error rate",
         "ratio of errors (0.0: no errors, 1.0: 100% errors) above which ffmpeg returns an error instead of success."},
        {"sameq", "Removed", nullptr},
        {"same_quant", "Removed", nullptr},
        {"isync", "this option is deprecated and does nothing", ""},
        {"videotoolbox_pixfmt", "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FftoolOptionDef* def = fftool_find_option(fftool_option_table, row.name);
        ASSERT_NE(def, nullptr);
        EXPECT_STREQ(def->help, row.help);
        if (row.argname)
            EXPECT_STREQ(def->argname, row.argname);
        else
            EXPECT_EQ(def->argname, nullptr);
    }
    EXPECT_STREQ(fftool_find_option(fftool_option_table, "t")->argname, "duration");
}

TEST(FftoolOptionTable, PrescanRefusesATableWithAPerFileEntryWithoutAFileKind)
{
    std::vector<FftoolOptionDef> table(fftool_option_table, fftool_option_table + fftool_option_count + 1);
    auto broken = std::find_if(table.begin(), table.end(), [](const FftoolOptionDef& def) {
        return def.name && std::strcmp(def.name, "shortest") == 0;
    });
    ASSERT_NE(broken, table.end());
    broken->flags &= ~(FFTOOL_OPT_INPUT | FFTOOL_OPT_OUTPUT);
    OptTestArgs args{"-i", "in.mkv", "out.mkv"};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(fftool_prescan_options(args.argc(), args.argv(), table.data()),
                 "Assertion po->flags & \\(0x40000 \\| 0x80000\\) failed at engine/fftool/cmdutils:[0-9]+");
}

// ---------------------------------------------------------------------------
// Splitting and storing

TEST_F(FftoolOptions, StreamSpecificKeysAppendTheirSpecifierAndValue)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* entry;
        std::function<const std::vector<FftoolSpecifierOpt>&(const FftoolFileOptions&)> list;
        const char* specifier;
        const char* value;
    };
    const Case cases[] = {
        {{"-c:v", "copy"}, "c", [](const FftoolFileOptions& o) -> const auto& { return o.codec; }, "v", "copy"},
        {{"-codec", "copy"}, "codec", [](const FftoolFileOptions& o) -> const auto& { return o.codec; }, "", "copy"},
        {{"-metadata:s:s:0", "language=en"}, "metadata",
         [](const FftoolFileOptions& o) -> const auto& { return o.metadata; }, "s:s:0", "language=en"},
        {{"-filter:a:1", "volume=2"}, "filter", [](const FftoolFileOptions& o) -> const auto& { return o.filter; },
         "a:1", "volume=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        OptTestArgs args{c.args[0], c.args[1], "out.mkv"};
        FftoolOptionParseContext octx;
        ASSERT_EQ(optTestSplit(octx, args), 0);
        const FftoolOptionGroup& group = optTestOnlyGroup(octx, FFTOOL_GROUP_OUTFILE);
        EXPECT_EQ(group.arg, "out.mkv");
        ASSERT_EQ(group.opts.size(), 1u);
        EXPECT_STREQ(group.opts[0].def->name, c.entry);
        EXPECT_EQ(group.opts[0].key, c.args[0].substr(1));

        FftoolFileOptions o;
        o.g = const_cast<FftoolOptionGroup*>(&group);
        ASSERT_EQ(fftool_apply_option_group(&o, &group), 0);
        const auto& list = c.list(o);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].specifier, c.specifier);
        EXPECT_EQ(list[0].str, c.value);
    }
}

TEST_F(FftoolOptions, ValuesAreStoredByKind)
{
    OptTestArgs args{"-ss", "1.5", "-itsscale:v", "2", "-i", "in.mkv", "-t", "00:00:02.25", "-fs", "1k", "-frames:v", "10",
              "-muxdelay", "0.25", "-ar:a", "22050", "-shortest", "out.mkv"};
    FftoolOptionParseContext octx;
    ASSERT_EQ(optTestSplit(octx, args), 0);

    FftoolFileOptions in;
    ASSERT_EQ(fftool_apply_option_group(&in, &optTestOnlyGroup(octx, FFTOOL_GROUP_INFILE)), 0);
    EXPECT_EQ(in.ss, 1'500'000);
    ASSERT_EQ(in.itsscale.size(), 1u);
    EXPECT_DOUBLE_EQ(in.itsscale[0].dbl, 2.0);

    FftoolFileOptions out;
    ASSERT_EQ(fftool_apply_option_group(&out, &optTestOnlyGroup(octx, FFTOOL_GROUP_OUTFILE)), 0);
    EXPECT_EQ(out.t, 2'250'000);
    EXPECT_EQ(out.fs, 1000u);
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.frames[0].i64, 10);
    EXPECT_FLOAT_EQ(out.muxdelay, 0.25f);
    ASSERT_EQ(out.ar.size(), 1u);
    EXPECT_EQ(out.ar[0].specifier, "a");
    EXPECT_EQ(out.ar[0].i, 22050);
    EXPECT_EQ(out.shortest, 1);
    // Untouched options keep their initial values.
    EXPECT_EQ(out.to, INT64_MAX);
    EXPECT_EQ(out.accurate_seek, 1);
}

TEST_F(FftoolOptions, NoPrefixTurnsBooleansOffAndNothingElse)
{
    OptTestLog log;
    {
        OptTestArgs args{"-nostdin", "-nostats", "-y", "out.mkv"};
        FftoolOptionParseContext octx;
        ASSERT_EQ(optTestSplit(octx, args), 0);
        ASSERT_EQ(octx.global_opts.opts.size(), 3u);
        EXPECT_EQ(octx.global_opts.opts[0].val, "0");
        ASSERT_EQ(fftool_apply_option_group(nullptr, &octx.global_opts), 0);
        EXPECT_EQ(fftool_options().stdin_interaction, 0);
        EXPECT_EQ(fftool_options().stats, 0);
        EXPECT_EQ(fftool_options().y, 1);
    }
    {
        OptTestArgs args{"-nomap", "0", "out.mkv"};
        FftoolOptionParseContext octx;
        EXPECT_EQ(optTestSplit(octx, args), AVERROR_OPTION_NOT_FOUND);
        EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Unrecognized option 'nomap'.\n"));
    }
    // Applied by name, as alias handlers do.
    FftoolFileOptions o;
    EXPECT_EQ(fftool_apply_option(&o, "noshortest", nullptr, fftool_option_table), 0);
    EXPECT_EQ(o.shortest, 0);
    EXPECT_EQ(fftool_apply_option(&o, "shortest", nullptr, fftool_option_table), 0);
    EXPECT_EQ(o.shortest, 1);
    EXPECT_EQ(fftool_apply_option(&o, "frames:a", "5", fftool_option_table), 1);
    EXPECT_EQ(fftool_apply_option(&o, "nosuch", "1", fftool_option_table), AVERROR(EINVAL));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Unrecognized option 'nosuch'\n"));
    EXPECT_EQ(fftool_apply_option(&o, "t", nullptr, fftool_option_table), AVERROR(EINVAL));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Missing argument for option 't'\n"));
}

TEST_F(FftoolOptions, UnknownNamesGoToTheLibrariesDictionaries)
{
    OptTestLog log;
    OptTestArgs args{"-i", "in.mkv", "-preset", "veryfast", "-strict", "experimental", "-flags", "+global_header", "-flags",
              "+ilme", "-vg", "12", "-sws_dither", "ed", "-rematrix_volume", "0.5", "out.mkv"};
    FftoolOptionParseContext octx;
    ASSERT_EQ(optTestSplit(octx, args), 0);

    const FftoolOptionGroup& in = optTestOnlyGroup(octx, FFTOOL_GROUP_INFILE);
    EXPECT_EQ(in.codec_opts.count(), 0);
    EXPECT_EQ(optTestDictValue(in.sws_dict.get(), "flags"), "bicubic");

    const FftoolOptionGroup& out = optTestOnlyGroup(octx, FFTOOL_GROUP_OUTFILE);
    EXPECT_TRUE(out.opts.empty());
    EXPECT_EQ(optTestDictValue(out.codec_opts.get(), "preset"), "veryfast"); // an encoder's private option
    EXPECT_EQ(optTestDictValue(out.codec_opts.get(), "strict"), "experimental");
    EXPECT_EQ(optTestDictValue(out.format_opts.get(), "strict"), "experimental");
    EXPECT_TRUE(log.logged(AV_LOG_VERBOSE, "Routing option strict to both codec and muxer layer\n"));
    EXPECT_EQ(optTestDictValue(out.codec_opts.get(), "flags"), "+global_header+ilme");
    EXPECT_EQ(optTestDictValue(out.codec_opts.get(), "vg"), "12");
    EXPECT_EQ(optTestDictValue(out.sws_dict.get(), "flags"), "bicubic");
    EXPECT_EQ(optTestDictValue(out.sws_dict.get(), "sws_dither"), "ed");
    EXPECT_EQ(optTestDictValue(out.swr_opts.get(), "rematrix_volume"), "0.5");
    EXPECT_TRUE(log.logged(AV_LOG_DEBUG, " matched as AVOption 'preset' with argument 'veryfast'.\n"));
    // Closing the output group started the dictionaries afresh.
    EXPECT_EQ(fftool_library_dicts().codec_opts.get(), nullptr);
    EXPECT_EQ(optTestDictValue(fftool_library_dicts().sws_dict.get(), "flags"), "bicubic");

    // Asking the libraries for debugging output raises the run's log level
    // too, and only the run's.
    av_log_set_level(AV_LOG_INFO);
    fftool_set_run_log_level(AV_LOG_INFO);
    OptTestArgs debug{"-fdebug", "ts", "out.mkv"};
    ASSERT_EQ(optTestSplit(octx, debug), 0);
    EXPECT_EQ(optTestDictValue(optTestOnlyGroup(octx, FFTOOL_GROUP_OUTFILE).format_opts.get(), "fdebug"), "ts");
    EXPECT_EQ(fftool_run_log_level(), AV_LOG_DEBUG);
    EXPECT_EQ(av_log_get_level(), AV_LOG_INFO);
}

TEST_F(FftoolOptions, LibraryOptionsThatCannotBeTakenFailTheSplit)
{
    struct Case
    {
        const char* name;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"srcw", "100",
         "Directly using swscale dimensions/format options is not supported, please use the -s or -pix_fmt options\n"},
        {"dst_format", "yuv420p",
         "Directly using swscale dimensions/format options is not supported, please use the -s or -pix_fmt options\n"},
        {"sws_dither", "nonsense", "Error setting option sws_dither.\n"},
        {"rematrix_volume", "loud", "Error setting option rematrix_volume.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptTestLog log;
        OptTestArgs args{std::string("-") + c.name, c.value, "out.mkv"};
        FftoolOptionParseContext octx;
        EXPECT_LT(optTestSplit(octx, args), 0);
        EXPECT_TRUE(log.logged(AV_LOG_ERROR, c.message));
        EXPECT_TRUE(log.logged(AV_LOG_ERROR,
                               std::string("Error parsing option '") + c.name + "' with argument '" + c.value + "'.\n"));
    }
}

TEST_F(FftoolOptions, FileNamesAndGroupsAreTakenFromTheirPlaces)
{
    OptTestLog log;
    OptTestArgs args{"-y", "-re", "-i", "-in.mkv", "-c", "copy", "-", "-t", "1", "--", "-out.mkv", "-ss", "2"};
    FftoolOptionParseContext octx;
    ASSERT_EQ(optTestSplit(octx, args), 0);

    ASSERT_EQ(octx.global_opts.opts.size(), 1u);
    EXPECT_STREQ(octx.global_opts.opts[0].def->name, "y");
    ASSERT_EQ(octx.groups[FFTOOL_GROUP_INFILE].groups.size(), 1u);
    EXPECT_EQ(octx.groups[FFTOOL_GROUP_INFILE].groups[0].arg, "-in.mkv");
    EXPECT_STREQ(octx.groups[FFTOOL_GROUP_INFILE].groups[0].opts[0].def->name, "re");
    const auto& outputs = octx.groups[FFTOOL_GROUP_OUTFILE].groups;
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].arg, "-");
    EXPECT_STREQ(outputs[0].opts[0].def->name, "c");
    EXPECT_EQ(outputs[1].arg, "-out.mkv"); // after "--", whatever it looks like
    EXPECT_STREQ(outputs[1].opts[0].def->name, "t");
    // Left after the last file: ignored, with a warning.
    EXPECT_EQ(octx.cur_group.opts.size(), 1u);
    EXPECT_TRUE(log.logged(AV_LOG_WARNING, "Trailing options were found on the commandline.\n"));
}

TEST_F(FftoolOptions, AnInputOptionAfterItsInputCannotBeAppliedToTheOutput)
{
    OptTestLog log;
    OptTestArgs args{"-i", "in.mkv", "-re", "out.mkv"};
    FftoolOptionParseContext octx;
    ASSERT_EQ(optTestSplit(octx, args), 0);
    EXPECT_TRUE(optTestOnlyGroup(octx, FFTOOL_GROUP_INFILE).opts.empty());
    FftoolFileOptions o;
    EXPECT_EQ(fftool_apply_option_group(&o, &optTestOnlyGroup(octx, FFTOOL_GROUP_OUTFILE)), AVERROR(EINVAL));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR,
                           "Option re (read the input at its own frame rate) cannot be applied to output file out.mkv "
                           "-- you are trying to apply an input option to an output file or vice versa. Move this "
                           "option before the file it belongs to.\n"));
    EXPECT_EQ(o.re, 0);
}

TEST_F(FftoolOptions, AMissingArgumentFailsTheSplitButAnInformationOptionNeedsNone)
{
    for (const char* last : {"-t", "-i", "-map", "-loglevel"}) {
        SCOPED_TRACE(last);
        OptTestLog log;
        OptTestArgs args{"-y", last};
        FftoolOptionParseContext octx;
        EXPECT_EQ(optTestSplit(octx, args), AVERROR(EINVAL));
        EXPECT_TRUE(log.logged(AV_LOG_ERROR, std::string("Missing argument for option '") + (last + 1) + "'.\n"));
    }

    OptTestArgs help{"-y", "-h"};
    FftoolOptionParseContext octx;
    ASSERT_EQ(optTestSplit(octx, help), 0);
    ASSERT_EQ(octx.global_opts.opts.size(), 2u);
    EXPECT_STREQ(octx.global_opts.opts[1].def->name, "h");
    EXPECT_EQ(octx.global_opts.opts[1].value(), nullptr);

    OptTestArgs topic{"-h", "long"};
    ASSERT_EQ(optTestSplit(octx, topic), 0);
    ASSERT_EQ(octx.global_opts.opts.size(), 1u);
    EXPECT_STREQ(octx.global_opts.opts[0].value(), "long");
}

TEST_F(FftoolOptions, LocatingAnOptionSkipsTheArgumentsOfOthers)
{
    OptTestArgs args{"-i", "-v", "-map", "-report", "-nohide_banner", "out.mkv", "-report"};
    EXPECT_EQ(fftool_locate_option(args.argc(), args.argv(), fftool_option_table, "v"), 0);
    EXPECT_EQ(fftool_locate_option(args.argc(), args.argv(), fftool_option_table, "report"), 7);
    EXPECT_EQ(fftool_locate_option(args.argc(), args.argv(), fftool_option_table, "hide_banner"), 5);
    EXPECT_EQ(fftool_locate_option(args.argc(), args.argv(), fftool_option_table, "loglevel"), 0);
}

// ---------------------------------------------------------------------------
// Log level

TEST_F(FftoolOptions, LogLevelSetsTheRunsLevelAndTheFoldingOfItsRepeatedLines)
{
    struct Case
    {
        const char* arg;
        int level; // kUnchanged: as before
        bool folded;
    };
    constexpr int kUnchanged = INT_MIN;
    const Case cases[] = {
        {"quiet", AV_LOG_QUIET, true},     {"panic", AV_LOG_PANIC, true},   {"fatal", AV_LOG_FATAL, true},
        {"error", AV_LOG_ERROR, true},     {"warning", AV_LOG_WARNING, true}, {"info", AV_LOG_INFO, true},
        {"verbose", AV_LOG_VERBOSE, true}, {"debug", AV_LOG_DEBUG, true},   {"trace", AV_LOG_TRACE, true},
        {"40", 40, true},                  {"repeat", kUnchanged, false},   {"repeat+", kUnchanged, false},
        {"repeat+warning", AV_LOG_WARNING, false}, {"repeatdebug", AV_LOG_DEBUG, false},
    };
    OptTestLog log;
    const int processLevel = av_log_get_level();
    const int processFlags = av_log_get_flags();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        fftool_set_run_log_level(12);
        fftool_set_run_log_folding(!c.folded);
        EXPECT_EQ(fftool_set_log_level(nullptr, "loglevel", c.arg), 0);
        EXPECT_EQ(fftool_run_log_level(), c.level == kUnchanged ? 12 : c.level);
        EXPECT_EQ(fftool_run_log_folds_repeats(), c.folded);
        EXPECT_EQ(av_log_get_level(), processLevel);
        EXPECT_EQ(av_log_get_flags(), processFlags);
    }

    for (const char* bad : {"loud", "info+repeat", "repeat+loud", "4x", "Info"}) {
        SCOPED_TRACE(bad);
        OptTestLog badLog;
        fftool_set_run_log_level(12);
        EXPECT_TRUE(optTestEndsRun([&] { fftool_set_log_level(nullptr, "loglevel", bad); }));
        EXPECT_EQ(fftool_run_log_level(), 12);
        const std::string shown = std::strncmp(bad, "repeat+", 7) == 0 ? bad + 7 : bad;
        EXPECT_TRUE(badLog.logged(AV_LOG_FATAL,
                                  "Invalid loglevel \"" + shown + "\". Possible levels are numbers or:\n"));
        for (const char* name : {"quiet", "panic", "fatal", "error", "warning", "info", "verbose", "debug", "trace"})
            EXPECT_TRUE(badLog.logged(AV_LOG_FATAL, std::string("\"") + name + "\"\n")) << name;
    }
}

TEST_F(FftoolOptions, ARunsRepeatedLinesAreFoldedUnlessItAsksForThem)
{
    struct Case
    {
        bool fold;
        std::string heard;
    };
    const Case cases[] = {
        {true, "the same line\n    Last message repeated 2 times\nanother line\n"},
        {false, "the same line\nthe same line\nthe same line\nanother line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fold);
        OptTestLog log;
        fftool_set_run_log_folding(c.fold);
        for (int i = 0; i < 3; ++i)
            av_log(nullptr, AV_LOG_WARNING, "the same line\n");
        av_log(nullptr, AV_LOG_WARNING, "another line\n");
        EXPECT_EQ(log.text(), c.heard);
    }
}

TEST_F(FftoolOptions, PrescanAppliesTheLogLevelAndTheBanner)
{
    OptTestLog log;
    OptTestArgs args{"-hide_banner", "-v", "repeat+error", "-i", "in.mkv", "out.mkv"};
    fftool_prescan_options(args.argc(), args.argv(), fftool_option_table);
    EXPECT_EQ(fftool_run_log_level(), AV_LOG_ERROR);
    EXPECT_FALSE(fftool_run_log_folds_repeats());
    EXPECT_EQ(fftool_options().hide_banner, 1);
}

// ---------------------------------------------------------------------------
// Report

class FftoolReport : public FftoolOptions
{
protected:
    void SetUp() override
    {
        FftoolOptions::SetUp();
        unsetenv("FFREPORT");
    }
    void TearDown() override
    {
        unsetenv("FFREPORT");
        FftoolOptions::TearDown();
    }

    QStringList reports() const
    {
        return QDir(QString::fromStdString(fftool_report_folder())).entryList(QDir::Files, QDir::Name);
    }
    QByteArray reportText(const QString& name) const
    {
        QFile file(QDir(QString::fromStdString(fftool_report_folder())).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // Plans the report and opens it at once, as a run does once its inputs
    // are open.
    static int openReport(const char* env)
    {
        const int ret = fftool_plan_report(env);
        return ret < 0 ? ret : fftool_open_planned_report();
    }

    vdtest::TempHome home;
};

TEST_F(FftoolReport, CommandLineIsWrittenWithShellQuoting)
{
    OptTestLog log;
    OptTestArgs args{"-report", "-i", "plain-1.0/x:y@z_+,", "two words", "q\"$\\`", "caf\xc3\xa9\n", ""};
    fftool_prescan_options(args.argc(), args.argv(), fftool_option_table);
    EXPECT_TRUE(reports().isEmpty()) << "the report opened before the inputs";
    ASSERT_EQ(fftool_open_planned_report(), 0);

    const QStringList files = reports();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ffmpeg-\\d{8}-\\d{6}\\.log$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    // The lines held until the file opened come first.
    const QByteArray text = reportText(files[0]);
    const QByteArray expected = "Command line:\n"
                                "ffmpeg -report -i plain-1.0/x:y@z_+, \"two words\" \"q\\\"\\$\\\\\\`\" "
                                "\"caf\\xc3\\xa9\\x0a\" \"\"\n";
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    EXPECT_TRUE(text.contains("Report written to \"")) << text.toStdString();
    EXPECT_TRUE(log.logged(AV_LOG_INFO, "Report written to \""));
}

TEST_F(FftoolReport, LogLinesUpToTheReportLevelGoToTheFile)
{
    OptTestLog log;
    setenv("FFREPORT", "file=levels.log:level=24", 1);
    ASSERT_EQ(fftool_plan_report(std::getenv("FFREPORT")), 0);
    av_log(nullptr, AV_LOG_WARNING, "a held warning line\n");
    av_log(nullptr, AV_LOG_INFO, "a held info line\n");
    ASSERT_EQ(fftool_open_planned_report(), 0);
    av_log(nullptr, AV_LOG_WARNING, "a warning line\n");
    av_log(nullptr, AV_LOG_INFO, "an info line\n");
    // A second plan while one is open changes nothing.
    EXPECT_EQ(fftool_plan_report(nullptr), 0);
    EXPECT_EQ(fftool_open_planned_report(), 0);
    ASSERT_EQ(reports(), QStringList{QStringLiteral("levels.log")});
    const QByteArray text = reportText(QStringLiteral("levels.log"));
    EXPECT_TRUE(text.contains("a held warning line\na warning line\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("info line"));
    // Both still reach the host's log.
    EXPECT_TRUE(log.logged(AV_LOG_INFO, "an info line\n"));
}

TEST_F(FftoolReport, ReportNamesStayInsideTheLogFolder)
{
    struct Case
    {
        const char* env;
        const char* file; // null: none written
    };
    const Case cases[] = {
        {"file=../../escape.log", "escape.log"},
        {"file=/tmp/abs-%p.log", "abs-ffmpeg.log"},
        {"file=%p-100%%-%x.log", "ffmpeg-100%-.log"},
        {"file=cut%", "cut"},
        {"file=..", nullptr},
        {"file=sub/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        OptTestLog log;
        QDir(QString::fromStdString(fftool_report_folder())).removeRecursively();
        const int ret = openReport(c.env);
        if (c.file) {
            EXPECT_EQ(ret, 0);
            EXPECT_EQ(reports(), QStringList{QString::fromUtf8(c.file)});
        } else {
            EXPECT_LT(ret, 0);
            EXPECT_TRUE(reports().isEmpty());
            EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Failed to open report \""));
        }
        fftool_close_report();
    }
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("escape.log"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/abs-ffmpeg.log")));
}

TEST_F(FftoolReport, EnvironmentTextIsCheckedPairByPair)
{
    {
        OptTestLog log;
        EXPECT_EQ(openReport("colour=blue:file=keys.log"), 0);
        EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Unknown key 'colour' in FFREPORT\n"));
        EXPECT_EQ(reports(), QStringList{QStringLiteral("keys.log")});
        fftool_close_report();
    }
    {
        OptTestLog log;
        EXPECT_EQ(openReport("file=first.log:garbage"), 0);
        EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Failed to parse FFREPORT environment variable: "));
        fftool_close_report();
    }
    {
        OptTestLog log;
        EXPECT_TRUE(optTestEndsRun([] { fftool_plan_report("level=loud"); }));
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, "Invalid report file level\n"));
    }
}

TEST_F(FftoolReport, EachRunDecidesItsOwnReport)
{
    OptTestArgs args{"-report"};
    setenv("FFREPORT", "file=first.log", 1);
    fftool_prescan_options(args.argc(), args.argv(), fftool_option_table);
    EXPECT_EQ(fftool_open_planned_report(), 0);
    fftool_reset_option_values();
    setenv("FFREPORT", "file=second.log", 1);
    fftool_prescan_options(args.argc(), args.argv(), fftool_option_table);
    EXPECT_EQ(fftool_open_planned_report(), 0);
    EXPECT_EQ(reports(), (QStringList{QStringLiteral("first.log"), QStringLiteral("second.log")}));
    EXPECT_TRUE(reportText(QStringLiteral("second.log")).contains("Command line:\nffmpeg -report\n"));
}

TEST_F(FftoolReport, ARunWithReportWritesItsLogThereAndGivesTheLogBack)
{
    OptTestLog log;
    OptTestArgs args{"-report", "-i", "never-there.mkv", "out.mkv"};
    EXPECT_NE(fftool_main(args.argc(), args.argv(), ""), 0);
    av_log(nullptr, AV_LOG_ERROR, "after the run\n");

    const QStringList files = reports();
    ASSERT_EQ(files.size(), 1);
    const QByteArray text = reportText(files[0]);
    EXPECT_TRUE(text.contains("Command line:\nffmpeg -report -i never-there.mkv out.mkv\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("never-there.mkv: No such file or directory")) << text.toStdString();
    EXPECT_FALSE(text.contains("after the run"));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "after the run\n"));
}

// ---------------------------------------------------------------------------
// Numbers and times

TEST_F(FftoolOptions, NumbersAndTimesParseOrEndTheRun)
{
    EXPECT_DOUBLE_EQ(fftool_parse_number_or_fail("b", "1.5k", FFTOOL_NUMBER_DOUBLE, 0, 1e9), 1500.0);
    EXPECT_DOUBLE_EQ(fftool_parse_number_or_fail("fs", "2Ki", FFTOOL_NUMBER_INT64, 0, 1e18), 2048.0);
    EXPECT_DOUBLE_EQ(fftool_parse_number_or_fail("vol", "-3", FFTOOL_NUMBER_INT, INT_MIN, INT_MAX), -3.0);
    EXPECT_EQ(fftool_parse_time_or_fail("t", "01:02.5", true), 62'500'000);
    EXPECT_EQ(fftool_parse_time_or_fail("timestamp", "1970-01-01T00:00:10Z", false), 10'000'000);

    struct Bad
    {
        const char* text;
        int kind;
        double min;
        double max;
        std::string message;
    };
    const Bad bads[] = {
        {"12abc", FFTOOL_NUMBER_INT, 0, 100, "Expected number for opt but found: 12abc\n"},
        {"", FFTOOL_NUMBER_DOUBLE, 0, 100, "Expected number for opt but found: \n"},
        {"101", FFTOOL_NUMBER_INT, 0, 100, "The value for opt was 101 which is not within 0.000000 - 100.000000\n"},
        {"nan", FFTOOL_NUMBER_FLOAT, -INFINITY, INFINITY, "The value for opt was nan which is not within -inf - inf\n"},
        {"1.5", FFTOOL_NUMBER_INT, 0, 100, "Expected int for opt but found 1.5\n"},
        {"2.5", FFTOOL_NUMBER_INT64, 0, 100, "Expected int64 for opt but found 2.5\n"},
        {"1e19", FFTOOL_NUMBER_INT64, static_cast<double>(INT64_MIN), static_cast<double>(INT64_MAX),
         "The value for opt was 1e19 which is not within"},
        {"9223372036854775808", FFTOOL_NUMBER_INT64, -1e30, 1e30, "Expected int64 for opt but found 9223372036854775808\n"},
        {"3e9", FFTOOL_NUMBER_INT, 0, 1e10, "Expected int for opt but found 3e9\n"},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.text);
        OptTestLog log;
        EXPECT_TRUE(optTestEndsRun([&] { fftool_parse_number_or_fail("opt", bad.text, bad.kind, bad.min, bad.max); }));
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, bad.message)) << log.text();
    }
    for (const bool duration : {true, false}) {
        OptTestLog log;
        EXPECT_TRUE(optTestEndsRun([&] { fftool_parse_time_or_fail("to", "soon", duration); }));
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, std::string("Invalid ") + (duration ? "duration" : "date")
                                                 + " specification for to: soon\n"));
    }
}

TEST_F(FftoolOptions, StoredValuesAreCheckedAgainstTheirKind)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-vol", "1.5"}, "Expected int for vol but found 1.5\n"},
        {{"-vol", "3000000000"}, "The value for vol was 3000000000 which is not within"},
        {{"-max_error_rate", "half"}, "Expected number for max_error_rate but found: half\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        OptTestLog log;
        OptTestArgs args{c.args[0], c.args[1], "out.mkv"};
        FftoolOptionParseContext octx;
        ASSERT_EQ(optTestSplit(octx, args), 0);
        EXPECT_TRUE(optTestEndsRun([&] { fftool_apply_option_group(nullptr, &octx.global_opts); }));
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, c.message)) << log.text();
    }
}

TEST_F(FftoolOptions, ListsGrowWithDefaultsUpToTheLimit)
{
    std::vector<int> ids = {7};
    fftool_grow_array(ids, 3);
    EXPECT_EQ(ids, (std::vector<int>{7, 0, 0}));
    fftool_grow_array(ids, 2); // never shrinks
    EXPECT_EQ(ids.size(), 3u);

    OptTestLog log;
    EXPECT_FALSE(optTestEndsRun([] { fftool_check_array_size(INT_MAX / 8 - 1, 8); }));
    EXPECT_TRUE(optTestEndsRun([] { fftool_check_array_size(INT_MAX / 8, 8); }));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Array too big.\n"));
}

TEST_F(FftoolOptions, LogErrorUsesTheLibraryTextElseTheSystemText)
{
    OptTestLog log;
    fftool_log_error("in.mkv", AVERROR(ENOENT));
    fftool_log_error("out.mkv", AVERROR_INVALIDDATA);
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "in.mkv: No such file or directory\n"));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "out.mkv: Invalid data found when processing input\n"));
}

// ---------------------------------------------------------------------------
// Streams

namespace {

// A container with one video, one audio and one subtitle stream, as a muxer
// (output) or without a format (input side).
struct OptTestThreeStreams
{
    explicit OptTestThreeStreams(bool output)
    {
        if (output)
            avformat_alloc_output_context2(&ctx, nullptr, "matroska", nullptr);
        else
            ctx = avformat_alloc_context();
        const std::pair<AVMediaType, AVCodecID> kinds[] = {
            {AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264},
            {AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC},
            {AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_ASS},
        };
        for (const auto& [type, id] : kinds) {
            AVStream* st = avformat_new_stream(ctx, nullptr);
            st->codecpar->codec_type = type;
            st->codecpar->codec_id = id;
        }
    }
    ~OptTestThreeStreams() { avformat_free_context(ctx); }
    OptTestThreeStreams(const OptTestThreeStreams&) = delete;
    OptTestThreeStreams& operator=(const OptTestThreeStreams&) = delete;

    AVStream* stream(int i) const { return ctx->streams[i]; }

    AVFormatContext* ctx = nullptr;
};

} // namespace

TEST_F(FftoolOptions, PerStreamValuesTakeTheLastMatchingEntry)
{
    OptTestThreeStreams file(true);
    std::vector<FftoolSpecifierOpt> list(3);
    list[0].str = "all";
    list[1].specifier = "v";
    list[1].str = "video";
    list[2].specifier = "a:0";
    list[2].str = "audio";
    EXPECT_EQ(fftool_match_per_stream(list, file.ctx, file.stream(0))->str, "video");
    EXPECT_EQ(fftool_match_per_stream(list, file.ctx, file.stream(1))->str, "audio");
    EXPECT_EQ(fftool_match_per_stream(list, file.ctx, file.stream(2))->str, "all");
    EXPECT_EQ(fftool_match_per_stream({}, file.ctx, file.stream(0)), nullptr);

    OptTestLog log;
    list[1].specifier = "x:y";
    EXPECT_TRUE(optTestEndsRun([&] { fftool_match_per_stream(list, file.ctx, file.stream(1)); }));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Invalid stream specifier: x:y.\n"));
    EXPECT_LT(fftool_check_stream_specifier(file.ctx, file.stream(0), "x:y"), 0);
    EXPECT_EQ(fftool_check_stream_specifier(file.ctx, file.stream(0), "s"), 0);
    EXPECT_EQ(fftool_check_stream_specifier(file.ctx, file.stream(2), "s:0"), 1);
}

TEST_F(FftoolOptions, CodecOptionsAreFilteredForEachStream)
{
    FftoolDict opts;
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"b:v", "1M"}, {"b:a", "128k"}, {"preset", "fast"}, {"vg", "12"}, {"threads", "2"}}) {
        av_dict_set(opts.address(), key, value, 0);
    }

    OptTestThreeStreams output(true);
    const FftoolDict video = fftool_filter_codec_options(opts.get(), AV_CODEC_ID_H264, output.ctx, output.stream(0), nullptr);
    EXPECT_EQ(optTestDictValue(video.get(), "b"), "1M");
    EXPECT_EQ(optTestDictValue(video.get(), "g"), "12");
    EXPECT_EQ(optTestDictValue(video.get(), "threads"), "2");
    const bool haveX264 = avcodec_find_encoder_by_name("libx264") != nullptr;
    if (haveX264) {
        EXPECT_EQ(optTestDictValue(video.get(), "preset"), "fast");
    }
    EXPECT_EQ(video.count(), haveX264 ? 4 : 3);

    const FftoolDict audio = fftool_filter_codec_options(opts.get(), AV_CODEC_ID_AAC, output.ctx, output.stream(1), nullptr);
    EXPECT_EQ(optTestDictValue(audio.get(), "b"), "128k");
    EXPECT_EQ(optTestDictValue(audio.get(), "g"), "<none>");
    EXPECT_EQ(optTestDictValue(audio.get(), "preset"), "<none>");

    // Decoding keeps only decoding options: no bit rate, the thread count stays.
    OptTestThreeStreams input(false);
    const FftoolDictArray perStream = fftool_find_stream_info_options(input.ctx, opts.get());
    ASSERT_EQ(perStream.size(), 3u);
    FftoolDictArray& streams = const_cast<FftoolDictArray&>(perStream);
    EXPECT_EQ(optTestDictValue(streams[0], "threads"), "2");
    EXPECT_EQ(optTestDictValue(streams[0], "b"), "<none>");

    AVFormatContext* empty = avformat_alloc_context();
    EXPECT_TRUE(fftool_find_stream_info_options(empty, opts.get()).empty());
    avformat_free_context(empty);

    OptTestLog log;
    av_dict_set(opts.address(), "b:q:q", "1", 0);
    EXPECT_TRUE(optTestEndsRun([&] {
        fftool_filter_codec_options(opts.get(), AV_CODEC_ID_H264, output.ctx, output.stream(0), nullptr);
    }));
    EXPECT_TRUE(log.logged(AV_LOG_ERROR, "Invalid stream specifier: q:q.\n"));
}

TEST_F(FftoolOptions, RotationComesFromTheTagElseTheDisplayMatrix)
{
    struct Case
    {
        const char* tag;  // null: none
        double matrix;    // NAN: none; else the clockwise turn it describes
        double expected;
        bool odd;
    };
    const Case cases[] = {
        {"90", NAN, 90, false},     {"-90", NAN, 270, false},   {"450", NAN, 90, false},
        // Within 0.9 degrees below a full turn counts as no turn.
        {"359", NAN, 359, false},   {"359.5", NAN, -0.5, false}, {"abc", NAN, 0, false},
        {"", NAN, 0, false},        {"inf", NAN, 0, false},     {"45", NAN, 45, true},
        {nullptr, 90, 90, false},   {"0", -90, 270, false},     {"180", 90, 180, false},
        {nullptr, 30, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag ? c.tag : "(no tag)") + " / " + std::to_string(c.matrix));
        OptTestLog log;
        OptTestThreeStreams file(false);
        AVStream* st = file.stream(0);
        if (c.tag)
            av_dict_set(&st->metadata, "rotate", c.tag, 0);
        if (!std::isnan(c.matrix)) {
            auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            ASSERT_NE(matrix, nullptr);
            av_display_rotation_set(matrix, c.matrix);
        }
        // The matrix holds fixed-point numbers: a thousandth of a degree off.
        EXPECT_NEAR(fftool_get_rotation(st), c.expected, 1e-3);
        EXPECT_EQ(log.logged(AV_LOG_WARNING, "Odd rotation angle."), c.odd);
    }
}

// ---------------------------------------------------------------------------
// Presets

TEST_F(FftoolOptions, PresetFilesAreLookedUpFolderByFolder)
{
    vdtest::TempHome home;
    QTemporaryDir data;
    const auto write = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("b=1\n");
    };
    write(data.filePath(QStringLiteral("libx264-fast.ffpreset")));
    write(home.filePath(QStringLiteral(".ffmpeg/plain.ffpreset")));
    write(data.filePath(QStringLiteral("own.ffpreset")));
    write(home.filePath(QStringLiteral(".ffmpeg/own.ffpreset")));
    setenv("FFMPEG_DATADIR", data.path().toUtf8().constData(), 1);

    std::string name;
    EXPECT_TRUE(fftool_find_preset_file(name, "fast", false, "libx264"));
    EXPECT_EQ(name, data.filePath(QStringLiteral("libx264-fast.ffpreset")).toStdString());
    EXPECT_TRUE(fftool_find_preset_file(name, "plain", false, nullptr));
    EXPECT_EQ(name, home.filePath(QStringLiteral(".ffmpeg/plain.ffpreset")).toStdString());
    EXPECT_TRUE(fftool_find_preset_file(name, "own", false, "libx264"));
    EXPECT_EQ(name, data.filePath(QStringLiteral("own.ffpreset")).toStdString());
    EXPECT_FALSE(fftool_find_preset_file(name, "fast", false, nullptr));
    const std::string direct = data.filePath(QStringLiteral("own.ffpreset")).toStdString();
    EXPECT_TRUE(fftool_find_preset_file(name, direct.c_str(), true, nullptr));
    EXPECT_EQ(name, direct);
    unsetenv("FFMPEG_DATADIR");
}

// ---------------------------------------------------------------------------
// Whole runs

TEST_F(FftoolOptions, ProcessWideOptionsAreRefusedAndFailTheRun)
{
    for (const char* option : {"-timelimit", "-max_alloc", "-cpuflags"}) {
        SCOPED_TRACE(option);
        OptTestLog log;
        OptTestArgs args{option, "1", "-i", "never-opened.mkv", "out.mkv"};
        EXPECT_NE(fftool_main(args.argc(), args.argv(), ""), 0);
        EXPECT_TRUE(log.logged(AV_LOG_ERROR, std::string("Option ") + (option + 1)
                                                 + " is not available in this program.\n"));
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, "Error parsing global options: "));
    }
}

TEST_F(FftoolOptions, AnInformationOptionGivenLastEndsTheRunWithSuccess)
{
    std::string listing;
    const FftoolListingSink previous = fftool_set_listing_sink([&](std::string_view text) { listing += text; });
    OptTestLog log;
    OptTestArgs args{"-hide_banner", "-h"};
    EXPECT_EQ(fftool_main(args.argc(), args.argv(), ""), 0);
    fftool_set_listing_sink(previous);
    // The default help lists the table's main options with their texts.
    EXPECT_NE(listing.find("overwrite output files"), std::string::npos) << listing;
}

TEST_F(FftoolOptions, ParsingFailuresNameTheirStage)
{
    OptTestLog log;
    OptTestArgs args{"-bogus_option", "-i", "in.mkv", "out.mkv"};
    EXPECT_NE(fftool_main(args.argc(), args.argv(), ""), 0);
    EXPECT_TRUE(log.logged(AV_LOG_FATAL, "Error splitting the argument list: "));
    EXPECT_TRUE(log.logged(AV_LOG_FATAL, "Option not found\n"));
}

TEST_F(FftoolOptions, ARunLeavesNoOptionValueBehind)
{
    OptTestLog log;
    OptTestArgs first{"-y", "-nostats", "-nostdin", "-hide_banner", "-copyts", "-vol", "512", "-vsync", "cfr"};
    EXPECT_NE(fftool_main(first.argc(), first.argv(), ""), 0); // no files: usage
    const FftoolOptionValues& values = fftool_options();
    EXPECT_EQ(values.y, 0);
    EXPECT_EQ(values.stats, -1);
    EXPECT_EQ(values.stdin_interaction, 1);
    EXPECT_EQ(values.hide_banner, 0);
    EXPECT_EQ(values.copyts, 0);
    EXPECT_EQ(values.vol, 256);
    EXPECT_EQ(values.video_sync_method, -1);
}

namespace {

// Runs the tool on a tiny generated movie into files of a temporary folder.
class FftoolOptionRuns : public FftoolOptions
{
protected:
    void SetUp() override
    {
        FftoolOptions::SetUp();
        vdtest::MediaSpec spec;
        spec.seconds = 0.3;
        spec.width = 64;
        spec.height = 48;
        spec.frameRate = 10;
        QString failure;
        ASSERT_TRUE(vdtest::makeMedia(QString::fromStdString(m_input), spec, &failure)) << failure.toStdString();
    }

    std::string path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }

    static int run(std::initializer_list<std::string> args)
    {
        OptTestArgs argv(args);
        return fftool_main(argv.argc(), argv.argv(), "");
    }

private:
    QTemporaryDir m_dir;

protected:
    const std::string m_input = path("in.mp4");
};

} // namespace

TEST_F(FftoolOptionRuns, OverwritingIsDecidedAgainByEachRun)
{
    const std::string out = path("out.mkv");
    QFile(QString::fromStdString(out)).open(QIODevice::WriteOnly);
    {
        OptTestLog log;
        EXPECT_EQ(run({"-y", "-i", m_input, "-c:v", "mpeg4", out}), 0) << log.text();
        EXPECT_GT(QFileInfo(QString::fromStdString(out)).size(), 0);
    }
    {
        // -y of the run before is not in force any more.
        OptTestLog log;
        EXPECT_NE(run({"-i", m_input, "-c:v", "mpeg4", out}), 0);
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, "File '" + out + "' already exists. Exiting.\n")) << log.text();
    }
    {
        OptTestLog log;
        EXPECT_NE(run({"-y", "-n", "-i", m_input, "-c:v", "mpeg4", out}), 0);
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, "Error, both -y and -n supplied. Exiting.\n")) << log.text();
    }
    {
        OptTestLog log;
        EXPECT_NE(run({"-n", "-i", m_input, "-c:v", "mpeg4", out}), 0);
        EXPECT_TRUE(log.logged(AV_LOG_FATAL, "File '" + out + "' already exists. Exiting.\n")) << log.text();
    }
}

TEST_F(FftoolOptionRuns, EveryPrefixOfACommandLineEndsWithAStatus)
{
    const std::string out = path("prefix.mkv");
    const std::vector<std::string> line = {
        "-hide_banner", "-v",      "repeat+warning", "-nostdin",  "-t",       "0.2",
        "-i",           m_input,  "-c:v",           "mpeg4",     "-b:v",        "200k",    "-g",       "5",
        "-metadata:s:v:0", "language=en", "-metadata",  "title=x", "-map",        "0:v?",    "-frames:v", "2",
        "-y",           out};
    for (std::size_t length = 0; length <= line.size(); ++length) {
        SCOPED_TRACE(length);
        OptTestLog log;
        std::vector<std::string> all = {"ffmpeg"};
        all.insert(all.end(), line.begin(), line.begin() + static_cast<std::ptrdiff_t>(length));
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int status = fftool_main(static_cast<int>(all.size()), argv.data(), "");
        // Only the whole line names an output.
        if (length == line.size())
            EXPECT_EQ(status, 0) << log.text();
        else
            EXPECT_NE(status, 0);
        // Nothing of the line reaches the next run.
        EXPECT_EQ(fftool_options().hide_banner, 0);
        EXPECT_EQ(fftool_options().stdin_interaction, 1);
        EXPECT_EQ(fftool_library_dicts().codec_opts.get(), nullptr);
        EXPECT_TRUE(fftool_run().inputFiles.empty());
        EXPECT_TRUE(fftool_run().outputFiles.empty());
    }
}

TEST_F(FftoolOptionRuns, MalformedLinesFailAndTheNextRunStartsClean)
{
    const std::string out = path("malformed.mkv");
    const std::vector<std::vector<std::string>> lines = {
        {"-loglevel", "loud", "-i", m_input, out},
        {"-vol", "x", "-i", m_input, out},
        {"-i", m_input, "-t", "soon", out},
        {"-i", m_input, "-c:v"},
        {"-i", m_input, "-re", out},
        {"-srcw", "5", "-i", m_input, out},
        {"-i", m_input, "-nomap", "0", out},
        {"-cpuflags", "sse", "-i", m_input, out},
        {"-i", m_input, "-metadata:s:zz", "a=b", out},
        {"-i", m_input, "-i"},
    };
    for (const auto& line : lines) {
        std::string shown;
        for (const std::string& arg : line)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> all = {"ffmpeg"};
        all.insert(all.end(), line.begin(), line.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        {
            OptTestLog log;
            const int level = av_log_get_level();
            EXPECT_NE(fftool_main(static_cast<int>(all.size()), argv.data(), ""), 0);
            EXPECT_EQ(av_log_get_level(), level);
        }
        EXPECT_TRUE(fftool_run().inputFiles.empty());
        EXPECT_EQ(fftool_library_dicts().sws_dict.get(), nullptr);

        OptTestLog log;
        EXPECT_EQ(run({"-y", "-i", m_input, "-c:v", "mpeg4", "-frames:v", "1", out}), 0) << log.text();
    }
}
