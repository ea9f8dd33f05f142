#include "engine/fftool/ffmpeg_opt.h"

#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_filter.h"
#include "engine/fftool/ffmpeg_opt_files.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace {
namespace opt_parse_local {

// Whatever way parsing ends (a returned failure or a fatal unwind), the
// library dictionaries do not outlive it.
class ParseScope
{
public:
    ParseScope() = default;
    ~ParseScope() { fftool_free_option_dicts(); }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;
};

int failStage(const char* stage, int status)
{
    char text[128] = {};
    av_strerror(status, text, sizeof(text));
    av_log(nullptr, AV_LOG_FATAL, "%s", stage);
    av_log(nullptr, AV_LOG_FATAL, "%s\n", text);
    return status;
}

// Options that would change the whole process (its allocation limit, the
// processor features every library uses, its processor-time limit) have no
// place in a tool that runs inside the application.
int refuse(const char* opt)
{
    av_log(nullptr, AV_LOG_ERROR, "Option %s is not available in this program.\n", opt);
    return AVERROR(ENOSYS);
}

} // namespace opt_parse_local
} // namespace

void FftoolAvioCloser::operator()(AVIOContext* context) const
{
    avio_closep(&context);
}

void fftool_reset_option_values()
{
    fftool_options() = FftoolOptionValues{};
    fftool_close_report();
}

const FftoolOptionGroupDef fftool_option_groups[2] = {
    {"output file", nullptr, FFTOOL_OPT_OUTPUT},
    {"input file", "i", FFTOOL_OPT_INPUT},
};

int fftool_parse_options(int argc, char** argv, const char* tag)
{
    using opt_parse_local::failStage;
    const opt_parse_local::ParseScope scope;
    FftoolOptionParseContext octx;

    int ret = fftool_split_command_line(&octx, argc, argv, fftool_option_table, fftool_option_groups,
                                        static_cast<int>(std::size(fftool_option_groups)));
    if (ret < 0)
        return failStage("Error splitting the argument list: ", ret);

    ret = fftool_apply_option_group(nullptr, &octx.global_opts);
    if (ret < 0)
        return failStage("Error parsing global options: ", ret);

    ret = fftool_open_files(&octx.groups[FFTOOL_GROUP_INFILE], "input", tag, fftool_open_input_file);
    if (ret < 0)
        return failStage("Error opening input files: ", ret);
    fftool_dump_attachments();
    fftool_open_run_logs();

    FftoolRunTables& run = fftool_run();
    // Only the -filter_complex graphs exist yet; simple graphs come with the
    // transcoding set-up.
    for (std::size_t i = 0; i < run.filterGraphs.size(); ++i) {
        ret = fftool_init_complex_filter_graph(run.filterGraphs[i].get());
        if (ret < 0)
            return failStage("Error initializing complex filters.\n", ret);
    }

    ret = fftool_open_files(&octx.groups[FFTOOL_GROUP_OUTFILE], "output", tag, fftool_open_output_file);
    if (ret < 0)
        return failStage("Error opening output files: ", ret);

    for (std::size_t i = 0; i < run.filterGraphs.size(); ++i) {
        FftoolFilterGraph* graph = run.filterGraphs[i].get();
        if (graph->graph)
            continue;
        ret = fftool_configure_filter_graph(graph);
        if (ret < 0)
            return failStage("Error configuring complex filters.\n", ret);
    }
    return 0;
}

int fftool_opt_max_alloc(void*, const char* opt, const char*)
{
    return opt_parse_local::refuse(opt);
}

int fftool_opt_cpuflags(void*, const char* opt, const char*)
{
    return opt_parse_local::refuse(opt);
}

int fftool_opt_timelimit(void*, const char* opt, const char*)
{
    return opt_parse_local::refuse(opt);
}

int fftool_opt_report(void*, const char*, const char*)
{
    return fftool_plan_report(nullptr);
}
