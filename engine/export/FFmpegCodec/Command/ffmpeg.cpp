#include "engine/export/FFmpegCodec/Command/ffmpeg.h"

extern "C" {
#include <libavutil/log.h>
}

// ---------------------------------------------------------------------------
// Owners

void FftoolFilterGraphDeleter::operator()(AVFilterGraph* graph) const
{
    avfilter_graph_free(&graph);
}

void FftoolFilterInOutDeleter::operator()(AVFilterInOut* inOut) const
{
    avfilter_inout_free(&inOut);
}

void FftoolBsfDeleter::operator()(AVBSFContext* context) const
{
    av_bsf_free(&context);
}

void FftoolParserDeleter::operator()(AVCodecParserContext* parser) const
{
    av_parser_close(parser);
}

void FftoolBufferRefDeleter::operator()(AVBufferRef* buffer) const
{
    av_buffer_unref(&buffer);
}

void FftoolCodecParametersDeleter::operator()(AVCodecParameters* parameters) const
{
    avcodec_parameters_free(&parameters);
}

void FftoolExprDeleter::operator()(AVExpr* expression) const
{
    av_expr_free(expression);
}

void FftoolSubtitleDeleter::operator()(AVSubtitle* subtitle) const
{
    if (!subtitle)
        return;
    avsubtitle_free(subtitle);
    delete subtitle;
}

void FftoolOutputFormatDeleter::operator()(AVFormatContext* context) const
{
    if (!context)
        return;
    if (context->oformat && !(context->oformat->flags & AVFMT_NOFILE) && context->pb)
        avio_closep(&context->pb);
    avformat_free_context(context);
}

void FftoolAvioDeleter::operator()(AVIOContext* context) const
{
    avio_closep(&context);
}

void FftoolFileDeleter::operator()(std::FILE* file) const
{
    if (file)
        std::fclose(file);
}

FftoolDictionary::~FftoolDictionary()
{
    av_dict_free(&m_dict);
}

FftoolDictionary& FftoolDictionary::operator=(FftoolDictionary&& other) noexcept
{
    if (this != &other) {
        av_dict_free(&m_dict);
        m_dict = other.m_dict;
        other.m_dict = nullptr;
    }
    return *this;
}

AVDictionary* FftoolDictionary::release()
{
    AVDictionary* dict = m_dict;
    m_dict = nullptr;
    return dict;
}

void FftoolDictionary::reset(AVDictionary* adopted)
{
    if (adopted == m_dict)
        return;
    av_dict_free(&m_dict);
    m_dict = adopted;
}

FftoolDictionary FftoolDictionary::copy() const
{
    FftoolDictionary result;
    av_dict_copy(result.out(), m_dict, 0);
    return result;
}

int FftoolChannelLayout::assign(const AVChannelLayout& from)
{
    return av_channel_layout_copy(&layout, &from);
}

FftoolInputStream::FftoolInputStream() = default;

FftoolInputStream::~FftoolInputStream()
{
    // A hardware decoder's private context goes through its own release
    // routine while the decoder context still exists.
    if (hwaccelUninit && decCtx)
        hwaccelUninit(decCtx.get());
    avsubtitle_free(&prevSub.subtitle);
}

FftoolOutputStream::FftoolOutputStream() = default;
FftoolOutputStream::~FftoolOutputStream() = default;

// ---------------------------------------------------------------------------
// Run tables and counters

FftoolRunTables& fftool_run()
{
    static FftoolRunTables tables;
    return tables;
}

FftoolProcessState& fftool_state()
{
    static FftoolProcessState state;
    return state;
}

// ---------------------------------------------------------------------------
// Entry and exit

namespace {
namespace fftool_entry {

void (*exitRoutine)(int) = nullptr;

} // namespace fftool_entry
} // namespace

void fftool_set_exit_routine(void (*routine)(int status))
{
    fftool_entry::exitRoutine = routine;
}

int fftool_main(int argc, char** argv, const char* tag)
{
    (void)argc;
    (void)argv;
    (void)tag;
    av_log(nullptr, AV_LOG_ERROR, "The command tool is not available yet.\n");
    return 1;
}

void fftool_exit(int status)
{
    (void)status;
    std::terminate();
}

void fftool_cleanup(int status)
{
    (void)status;
    FftoolRunTables& run = fftool_run();
    run.filterGraphs.clear();
    run.outputFiles.clear();
    run.outputStreams.clear();
    run.inputFiles.clear();
    run.inputStreams.clear();
}

void fftool_setup_terminal() {}

void fftool_restore_terminal()
{
    av_log(nullptr, AV_LOG_QUIET, "%s", "");
}

void fftool_quiet_log(void*, int, const char*, va_list) {}

void fftool_drop_used_options(AVDictionary** a, const AVDictionary* b)
{
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(b, "", entry, AV_DICT_IGNORE_SUFFIX)))
        av_dict_set(a, entry->key, nullptr, AV_DICT_MATCH_CASE);
}

void fftool_check_leftover_options(const AVDictionary* m)
{
    if (const AVDictionaryEntry* entry = av_dict_get(m, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
        av_log(nullptr, AV_LOG_FATAL, "Option %s not found.\n", entry->key);
        fftool_exit(1);
    }
}

int fftool_guess_layout(FftoolInputStream* ist)
{
    (void)ist;
    return 0;
}

int fftool_interrupt_callback(void*)
{
    const FftoolProcessState& state = fftool_state();
    return state.receivedNbSignals.load() > state.transcodeInitDone.load();
}

const AVIOInterruptCB fftool_interrupt_cb = {fftool_interrupt_callback, nullptr};
