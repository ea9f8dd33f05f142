// The command tool's transcoding run: set-up of every output stream, the
// loop that always serves the output furthest behind, and the end that
// drains decoders and encoders and finishes the files.

#include "engine/fftool/ffmpeg_transcode.h"

#include "engine/fftool/ffmpeg_filter.h"
#include "engine/fftool/ffmpeg_opt.h"
#include "engine/fftool/ffmpeg_opt_files.h"

extern "C" {
#include <libavfilter/buffersrc.h>
#include <libavutil/time.h>
}

#include <sys/resource.h>

#include <cstdarg>
#include <cstring>

namespace {
namespace fftool_loop {

// -disposition: flags joined by '+' (added) and '-' (taken away), from none.
int parseDisposition(const std::string& text, int* out)
{
    int value = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        bool remove = false;
        if (text[pos] == '+' || text[pos] == '-') {
            remove = text[pos] == '-';
            ++pos;
        }
        size_t end = text.find_first_of("+-", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(pos, end - pos);
        pos = end;
        if (name.empty() || name == "0")
            continue;
        const int flag = av_disposition_from_string(name.c_str());
        if (flag < 0)
            return AVERROR(EINVAL);
        value = remove ? (value & ~flag) : (value | flag);
    }
    *out = value;
    return 0;
}

// A stream that is the only one of its kind in its file plays by default.
void setDefaultDisposition(FftoolOutputStream* ost)
{
    const AVFormatContext* oc = fftool_output_file_of(ost)->ctx.get();
    const AVMediaType type = ost->st->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO)
        return;
    for (unsigned i = 0; i < oc->nb_streams; ++i) {
        if (oc->streams[i] != ost->st && oc->streams[i]->codecpar->codec_type == type)
            return;
    }
    ost->st->disposition = AV_DISPOSITION_DEFAULT;
}

AVMediaType outputType(const FftoolOutputStream* ost)
{
    return ost->encCtx ? ost->encCtx->codec_type : ost->st->codecpar->codec_type;
}

// The decoded size and formats the filter graphs are first built for.
void initDecodedParameters(FftoolInputStream* ist)
{
    AVCodecContext* dec = ist->decCtx.get();
    if (!dec)
        return;
    if (dec->codec_type == AVMEDIA_TYPE_VIDEO && !ist->resampleWidth && ist->resamplePixFmt == AV_PIX_FMT_NONE) {
        ist->resampleWidth = dec->width;
        ist->resampleHeight = dec->height;
        ist->resamplePixFmt = dec->pix_fmt;
    } else if (dec->codec_type == AVMEDIA_TYPE_AUDIO && ist->resampleSampleFmt == AV_SAMPLE_FMT_NONE) {
        if (ist->decodingNeeded)
            fftool_guess_layout(ist);
        ist->resampleSampleFmt = dec->sample_fmt;
        ist->resampleSampleRate = dec->sample_rate;
        ist->resampleChannels = dec->ch_layout.nb_channels;
        av_channel_layout_uninit(&ist->resampleChLayout.layout);
        ist->resampleChLayout.assign(dec->ch_layout);
    }
}

const char* nativeOr(const AVCodec* codec, const char** codecName)
{
    *codecName = "?";
    if (!codec)
        return "?";
    const AVCodecDescriptor* desc = avcodec_descriptor_get(codec->id);
    if (desc)
        *codecName = desc->name;
    return (desc && !std::strcmp(codec->name, desc->name)) ? "native" : codec->name;
}

void logStreamMapping()
{
    FftoolRunTables& run = fftool_run();
    const bool severalGraphs = run.filterGraphs.size() > 1;
    av_log(nullptr, AV_LOG_INFO, "Stream mapping:\n");
    for (auto& ist : run.inputStreams) {
        for (FftoolInputFilter* ifilter : ist->filters) {
            if (ifilter->graph->graphDesc.empty())
                continue;
            av_log(nullptr, AV_LOG_INFO, "  Stream #%d:%d (%s) -> %s", ist->fileIndex, ist->st->index,
                   ist->dec ? ist->dec->name : "?", ifilter->name.c_str());
            if (severalGraphs)
                av_log(nullptr, AV_LOG_INFO, " (graph %d)", ifilter->graph->index);
            av_log(nullptr, AV_LOG_INFO, "\n");
        }
    }
    for (auto& ost : run.outputStreams) {
        if (!ost->attachmentFilename.empty()) {
            av_log(nullptr, AV_LOG_INFO, "  File %s -> Stream #%d:%d\n", ost->attachmentFilename.c_str(),
                   ost->fileIndex, ost->index);
            continue;
        }
        if (ost->filter && !ost->filter->graph->graphDesc.empty()) {
            av_log(nullptr, AV_LOG_INFO, "  %s", ost->filter->name.c_str());
            if (severalGraphs)
                av_log(nullptr, AV_LOG_INFO, " (graph %d)", ost->filter->graph->index);
            av_log(nullptr, AV_LOG_INFO, " -> Stream #%d:%d (%s)\n", ost->fileIndex, ost->index,
                   ost->enc ? ost->enc->name : "?");
            continue;
        }
        const FftoolInputStream* ist = fftool_source_of(ost.get());
        if (!ist)
            continue;
        av_log(nullptr, AV_LOG_INFO, "  Stream #%d:%d -> #%d:%d", ist->fileIndex, ist->st->index, ost->fileIndex,
               ost->index);
        if (ost->syncIst && ost->syncIst != ist)
            av_log(nullptr, AV_LOG_INFO, " [sync #%d:%d]", ost->syncIst->fileIndex, ost->syncIst->st->index);
        if (ost->streamCopy) {
            av_log(nullptr, AV_LOG_INFO, " (copy)");
        } else {
            const char* inName;
            const char* outName;
            const char* decoder = nativeOr(ist->dec, &inName);
            const char* encoder = nativeOr(ost->enc, &outName);
            av_log(nullptr, AV_LOG_INFO, " (%s (%s) -> %s (%s))", inName, decoder, outName, encoder);
        }
        av_log(nullptr, AV_LOG_INFO, "\n");
    }
}

int initOutputStream(FftoolOutputStream* ost, std::string& error)
{
    FftoolInputStream* ist = fftool_source_of(ost);
    int ret = 0;
    if (ost->encodingNeeded) {
        if (ist)
            ost->st->disposition = ist->st->disposition;
        else
            setDefaultDisposition(ost);
        ret = fftool_init_output_stream_encode(ost, error);
    } else if (ost->streamCopy && ist) {
        ret = fftool_init_output_stream_copy(ost);
    }
    if (ret < 0)
        return ret;

    if (!ost->disposition.empty()) {
        int disposition = 0;
        if (parseDisposition(ost->disposition, &disposition) < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error parsing disposition value %s for output stream #%d:%d\n",
                   ost->disposition.c_str(), ost->fileIndex, ost->index);
            return AVERROR(EINVAL);
        }
        ost->st->disposition = disposition;
    }
    if (ost->muxTimebase.num <= 0 || ost->muxTimebase.den <= 0)
        ost->muxTimebase = ost->st->time_base;
    ret = fftool_init_output_bsfs(ost);
    if (ret < 0)
        return ret;
    ost->initialized = true;
    return 0;
}

int transcodeInit(std::string& error)
{
    FftoolRunTables& run = fftool_run();
    char text[512];

    for (auto& ist : run.inputStreams) {
        ist->start = av_gettime_relative();
        initDecodedParameters(ist.get());
    }

    // Every encoded picture or sound stream fed straight by an input stream
    // goes through a graph of its own (a pass-through without -vf/-af).
    for (size_t i = 0; i < run.outputStreams.size(); ++i) {
        FftoolOutputStream* ost = run.outputStreams[i].get();
        const AVMediaType type = outputType(ost);
        if (!ost->encodingNeeded || ost->filter || ost->sourceIndex < 0
            || (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)) {
            continue;
        }
        FftoolFilterGraph* fg = fftool_init_simple_filter_graph(fftool_source_of(ost), ost);
        if (!fg || fftool_configure_filter_graph(fg) < 0) {
            av_log(nullptr, AV_LOG_FATAL, "Error opening filters!\n");
            fftool_exit(1);
        }
    }

    // Decoders open before the encoders: a text subtitle encoder starts from
    // the styles its decoder reads from the input.
    for (auto& ist : run.inputStreams) {
        const int ret = fftool_init_input_stream(ist.get(), error);
        if (ret < 0)
            return ret;
    }

    for (auto& ost : run.outputStreams) {
        if (!ost->attachmentFilename.empty()) {
            // Attachments are written with the header; no packet follows.
            ost->finished = FFTOOL_ENCODER_FINISHED | FFTOOL_MUXER_FINISHED;
            ost->initialized = true;
            continue;
        }
        const int ret = initOutputStream(ost.get(), error);
        if (ret < 0)
            return ret;
    }

    for (size_t i = 0; i < run.outputFiles.size(); ++i) {
        FftoolOutputFile* of = run.outputFiles[i].get();
        const int ret = avformat_write_header(of->ctx.get(), of->opts.address());
        fftool_end_run_if_file_refused();
        if (ret < 0) {
            std::snprintf(text, sizeof text,
                          "Could not write header for output file #%d (incorrect codec parameters ?): %s",
                          static_cast<int>(i), fftool_error_text(ret).c_str());
            error = text;
            return ret;
        }
        of->headerWritten = true;
        av_dump_format(of->ctx.get(), static_cast<int>(i), of->ctx->url, 1);
    }

    logStreamMapping();
    fftool_state().transcodeInitDone = 1;
    return 0;
}

bool needOutput()
{
    FftoolRunTables& run = fftool_run();
    for (auto& ost : run.outputStreams) {
        const FftoolOutputFile* of = fftool_output_file_of(ost.get());
        AVIOContext* pb = of->ctx->pb;
        if (ost->finished || (pb && static_cast<uint64_t>(std::max<int64_t>(avio_tell(pb), 0)) >= of->limitFilesize))
            continue;
        if (ost->frameNumber >= ost->maxFrames) {
            for (unsigned j = 0; j < of->ctx->nb_streams; ++j)
                fftool_close_output_stream(run.outputStreams[of->ostIndex + j].get());
            continue;
        }
        return true;
    }
    return false;
}

// The unfinished output stream that has written least; null when that one
// waits for an input that has nothing now.
FftoolOutputStream* chooseOutput()
{
    int64_t smallest = INT64_MAX;
    FftoolOutputStream* chosen = nullptr;
    for (auto& ost : fftool_run().outputStreams) {
        if (ost->finished)
            continue;
        const int64_t written = ost->lastMuxDts == AV_NOPTS_VALUE
                                    ? INT64_MIN
                                    : av_rescale_q(ost->lastMuxDts, ost->st->time_base, AV_TIME_BASE_Q);
        if (written < smallest) {
            smallest = written;
            chosen = ost->unavailable ? nullptr : ost.get();
        }
    }
    return chosen;
}

bool gotEagain()
{
    for (auto& ost : fftool_run().outputStreams) {
        if (ost->unavailable)
            return true;
    }
    return false;
}

// Runs a graph as far as it goes; when it waits for input, names the input
// stream it has asked most often for.
int transcodeFromFilter(FftoolFilterGraph* fg, FftoolInputStream** best)
{
    FftoolRunTables& run = fftool_run();
    *best = nullptr;
    if (!fg->graph)
        return 0;
    int ret = avfilter_graph_request_oldest(fg->graph.get());
    if (ret >= 0)
        return fftool_reap_filters(false);
    if (ret == AVERROR_EOF) {
        ret = fftool_reap_filters(true);
        for (auto& ofilter : fg->outputs) {
            if (ofilter->ost)
                fftool_close_output_stream(ofilter->ost);
        }
        return ret;
    }
    if (ret != AVERROR(EAGAIN))
        return ret;

    // Every input has ended yet the graph still asks for more: tell its
    // sources so (again) and, should it still wait, end its outputs rather
    // than wait forever.
    bool allEnded = !fg->inputs.empty();
    for (auto& ifilter : fg->inputs)
        allEnded = allEnded && run.inputFiles[ifilter->ist->fileIndex]->eofReached;
    if (allEnded) {
        for (auto& ifilter : fg->inputs) {
            if (av_buffersrc_add_frame(ifilter->filter, nullptr) < 0)
                continue; // already closed
        }
        ret = avfilter_graph_request_oldest(fg->graph.get());
        if (ret >= 0)
            return fftool_reap_filters(false);
        ret = fftool_reap_filters(true);
        for (auto& ofilter : fg->outputs) {
            if (ofilter->ost)
                fftool_close_output_stream(ofilter->ost);
        }
        return ret;
    }

    unsigned mostRequests = 0;
    for (auto& ifilter : fg->inputs) {
        FftoolInputStream* ist = ifilter->ist;
        const FftoolInputFile* file = run.inputFiles[ist->fileIndex].get();
        if (file->eagain || file->eofReached)
            continue;
        const unsigned requests = av_buffersrc_get_nb_failed_requests(ifilter->filter);
        if (requests > mostRequests) {
            mostRequests = requests;
            *best = ist;
        }
    }
    if (!*best) {
        for (auto& ofilter : fg->outputs) {
            if (ofilter->ost)
                ofilter->ost->unavailable = 1;
        }
    }
    return 0;
}

int transcodeStep()
{
    FftoolOutputStream* ost = chooseOutput();
    if (!ost) {
        if (gotEagain()) {
            fftool_reset_eagain();
            av_usleep(10000);
            return 0;
        }
        av_log(nullptr, AV_LOG_VERBOSE, "No more inputs to read from, finishing.\n");
        return AVERROR_EOF;
    }

    FftoolInputStream* ist = nullptr;
    if (ost->filter) {
        const int ret = transcodeFromFilter(ost->filter->graph, &ist);
        if (ret < 0)
            return ret;
        if (!ist)
            return 0;
    } else {
        ist = fftool_source_of(ost);
        if (!ist) {
            // Nothing can feed it: it is done.
            fftool_finish_output_stream(ost);
            return 0;
        }
    }

    const int ret = fftool_process_input(ist->fileIndex);
    if (ret == AVERROR(EAGAIN)) {
        if (fftool_run().inputFiles[ist->fileIndex]->eagain)
            ost->unavailable = 1;
        return 0;
    }
    if (ret < 0)
        return ret == AVERROR_EOF ? 0 : ret;
    return fftool_reap_filters(false);
}

// The last step of every run, also of a failed set-up.
void releaseRunResources()
{
    FftoolRunTables& run = fftool_run();
    fftool_stop_input_threads();
    for (auto& ost : run.outputStreams) {
        if (ost->logfile) {
            std::FILE* file = ost->logfile.release();
            if (std::fclose(file) != 0) {
                av_log(nullptr, AV_LOG_ERROR, "Error closing logfile, loss of information possible: %s\n",
                       fftool_error_text(AVERROR(errno)).c_str());
            }
        }
        ost->encoderOpts.reset();
    }
    for (auto& ist : run.inputStreams)
        ist->decoderOpts.reset();
}

} // namespace fftool_loop
} // namespace

void fftool_update_benchmark(const char* fmt, ...)
{
    static int64_t last = 0;
    if (!fftool_options().benchmark_all)
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const int64_t now = static_cast<int64_t>(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec;
    if (fmt) {
        char step[1024];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(step, sizeof step, fmt, args);
        va_end(args);
        av_log(nullptr, AV_LOG_INFO, "bench: %8" PRIu64 " %s \n", static_cast<uint64_t>(now - last), step);
    }
    last = now;
}

void fftool_reset_eagain()
{
    FftoolRunTables& run = fftool_run();
    for (auto& file : run.inputFiles)
        file->eagain = false;
    for (auto& ost : run.outputStreams)
        ost->unavailable = 0;
}

int fftool_transcode(const char* tag)
{
    FftoolRunTables& run = fftool_run();
    FftoolProcessState& state = fftool_state();
    const FftoolOptionValues& opts = fftool_options();
    state.transcodingSetUp = true;

    fftool_update_benchmark(nullptr);
    std::string error;
    int ret = fftool_loop::transcodeInit(error);
    if (ret < 0) {
        if (!error.empty())
            av_log(nullptr, AV_LOG_ERROR, "%s\n", error.c_str());
        fftool_loop::releaseRunResources();
        return ret;
    }

    const int64_t timerStart = av_gettime_relative();
    ret = fftool_init_input_threads();
    if (ret < 0) {
        fftool_loop::releaseRunResources();
        return ret;
    }

    while (!state.receivedSigterm.load()) {
        const int64_t now = av_gettime_relative();
        if (!fftool_loop::needOutput()) {
            av_log(nullptr, AV_LOG_VERBOSE, "No more output streams to write to, finishing.\n");
            break;
        }
        ret = fftool_loop::transcodeStep();
        if (ret == AVERROR_EOF)
            break;
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error while filtering: %s\n", fftool_error_text(ret).c_str());
            break;
        }
        fftool_status_report(0, timerStart, now, tag);
    }

    fftool_stop_input_threads();

    // Whatever the decoders still hold (the loop may have ended early).
    for (auto& ist : run.inputStreams) {
        if (ist->decodingNeeded && !run.inputFiles[ist->fileIndex]->eofReached)
            fftool_process_input_packet(ist.get(), nullptr, false);
    }
    fftool_flush_encoders();
    fftool_restore_terminal();

    for (auto& of : run.outputFiles) {
        if (!of->headerWritten)
            continue;
        ret = av_write_trailer(of->ctx.get());
        fftool_end_run_if_file_refused();
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error writing trailer of %s: %s\n", of->ctx->url,
                   fftool_error_text(ret).c_str());
            // The file is incomplete: the run must not read as a success.
            state.mainReturnCode = 1;
            if (opts.xerror)
                fftool_exit(1);
        } else {
            of->trailerWritten = true;
        }
    }

    fftool_status_report(1, timerStart, av_gettime_relative(), tag);

    // The second pass's statistics belong to the stream record, not to
    // the encoder: let go of them here.
    for (auto& ost : run.outputStreams) {
        if (ost->encCtx)
            ost->encCtx->stats_in = nullptr;
        ost->statsIn.clear();
        ost->statsIn.shrink_to_fit();
    }

    if (opts.abort_on_flags & FFTOOL_ABORT_ON_EMPTY_OUTPUT) {
        uint64_t packets = 0;
        for (auto& ost : run.outputStreams)
            packets += ost->packetsWritten;
        if (!packets) {
            av_log(nullptr, AV_LOG_FATAL, "Empty output\n");
            fftool_exit(1);
        }
    }

    for (auto& ist : run.inputStreams) {
        if (ist->decodingNeeded && ist->hwaccelUninit && ist->decCtx) {
            ist->hwaccelUninit(ist->decCtx.get());
            ist->hwaccelUninit = nullptr;
        }
    }
    fftool_loop::releaseRunResources();
    return 0;
}
