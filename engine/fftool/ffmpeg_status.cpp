#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"

#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/bprint.h>
#include <libavutil/common.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
namespace fftool_status {

// Appends one formatted piece to a fixed buffer, cut to the space left: the
// line handed to the runner's hook is always NUL-terminated within it.
class LineBuilder
{
public:
    LineBuilder(char* buffer, size_t size) : m_buffer(buffer), m_size(size)
    {
        if (m_size > 0)
            m_buffer[0] = '\0';
    }

    __attribute__((format(printf, 2, 3))) void append(const char* format, ...)
    {
        const size_t used = std::strlen(m_buffer);
        if (used + 1 >= m_size)
            return;
        va_list args;
        va_start(args, format);
        std::vsnprintf(m_buffer + used, m_size - used, format, args);
        va_end(args);
    }

private:
    char* m_buffer;
    size_t m_size;
};

// The -progress block: appended only when a block is being collected.
class ProgressBlock
{
public:
    explicit ProgressBlock(std::string* block) : m_block(block) {}

    __attribute__((format(printf, 2, 3))) void append(const char* format, ...)
    {
        if (!m_block)
            return;
        va_list args;
        va_start(args, format);
        char piece[256];
        const int length = std::vsnprintf(piece, sizeof(piece), format, args);
        va_end(args);
        if (length > 0)
            m_block->append(piece, std::min<size_t>(size_t(length), sizeof(piece) - 1));
    }

private:
    std::string* m_block;
};

AVMediaType streamType(const FftoolOutputStream& ost)
{
    if (ost.encCtx)
        return ost.encCtx->codec_type;
    if (ost.st && ost.st->codecpar)
        return ost.st->codecpar->codec_type;
    return AVMEDIA_TYPE_UNKNOWN;
}

double psnr(double ratio)
{
    return -10.0 * std::log10(ratio);
}

void appendPsnr(LineBuilder& line, ProgressBlock& progress, const FftoolOutputStream& ost, int isLast)
{
    const AVCodecContext* encoder = ost.encCtx.get();
    static const char planes[3] = {'Y', 'U', 'V'};
    double errorSum = 0;
    double scaleSum = 0;
    line.append("PSNR=");
    for (int plane = 0; plane < 3; ++plane) {
        // The last line sums the encoder's errors over every frame; the others
        // show the last frame alone.
        double error = isLast ? double(encoder->error[plane]) : double(ost.error[plane]);
        double scale = double(encoder->width) * encoder->height * 255.0 * 255.0;
        if (isLast)
            scale *= ost.frameNumber;
        if (plane)
            scale /= 4;
        errorSum += error;
        scaleSum += scale;
        const double value = psnr(error / scale);
        line.append("%c:%2.2f ", planes[plane], value);
        progress.append("stream_%d_%d_psnr_%c=%2.2f\n", ost.fileIndex, ost.index,
                        std::tolower(static_cast<unsigned char>(planes[plane])), value);
    }
    const double all = psnr(errorSum / scaleSum);
    line.append("*:%2.2f ", all);
    progress.append("stream_%d_%d_psnr_all=%2.2f\n", ost.fileIndex, ost.index, all);
}

// The written size of the first output: its file size, else its write
// position; -1 when it has no file at all (a format that writes none).
int64_t firstOutputSize()
{
    const FftoolRunTables& run = fftool_run();
    if (run.outputFiles.empty() || !run.outputFiles[0]->ctx)
        return -1;
    AVIOContext* io = run.outputFiles[0]->ctx->pb;
    if (!io)
        return -1;
    int64_t size = avio_size(io);
    if (size <= 0)
        size = avio_tell(io);
    return size;
}

void printFinalStats(int64_t totalSize)
{
    const FftoolRunTables& run = fftool_run();
    uint64_t videoSize = 0, audioSize = 0, subtitleSize = 0, extraSize = 0, otherSize = 0;
    uint64_t dataSize = 0;
    bool onlyFirstPasses = true;
    for (const auto& ost : run.outputStreams) {
        switch (streamType(*ost)) {
        case AVMEDIA_TYPE_VIDEO: videoSize += ost->dataSize; break;
        case AVMEDIA_TYPE_AUDIO: audioSize += ost->dataSize; break;
        case AVMEDIA_TYPE_SUBTITLE: subtitleSize += ost->dataSize; break;
        default: otherSize += ost->dataSize; break;
        }
        if (ost->encCtx) {
            extraSize += ost->encCtx->extradata_size;
            const int passes = ost->encCtx->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2);
            if (passes != AV_CODEC_FLAG_PASS1)
                onlyFirstPasses = false;
        } else {
            onlyFirstPasses = false;
        }
        dataSize += ost->dataSize;
    }

    av_log(nullptr, AV_LOG_INFO,
           "video:%1.0fkB audio:%1.0fkB subtitle:%1.0fkB other streams:%1.0fkB global headers:%1.0fkB "
           "muxing overhead: ",
           videoSize / 1024.0, audioSize / 1024.0, subtitleSize / 1024.0, otherSize / 1024.0, extraSize / 1024.0);
    if (dataSize && totalSize > 0 && uint64_t(totalSize) >= dataSize)
        av_log(nullptr, AV_LOG_INFO, "%f%%", 100.0 * (double(totalSize) - double(dataSize)) / double(dataSize));
    else
        av_log(nullptr, AV_LOG_INFO, "unknown");
    av_log(nullptr, AV_LOG_INFO, "\n");

    for (size_t fileIndex = 0; fileIndex < run.inputFiles.size(); ++fileIndex) {
        const FftoolInputFile& file = *run.inputFiles[fileIndex];
        uint64_t totalPackets = 0, totalBytes = 0;
        av_log(nullptr, AV_LOG_VERBOSE, "Input file #%d (%s):\n", int(fileIndex),
               file.ctx ? file.ctx->url : file.name.c_str());
        for (int j = 0; j < file.nbStreams; ++j) {
            const size_t index = size_t(file.istIndex + j);
            if (index >= run.inputStreams.size())
                break;
            const FftoolInputStream& ist = *run.inputStreams[index];
            const AVMediaType type = ist.st ? ist.st->codecpar->codec_type : AVMEDIA_TYPE_UNKNOWN;
            totalPackets += ist.nbPackets;
            totalBytes += ist.dataSize;
            const char* typeName = av_get_media_type_string(type);
            av_log(nullptr, AV_LOG_VERBOSE, "  Input stream #%d:%d (%s): ", int(fileIndex), j,
                   typeName ? typeName : "unknown");
            av_log(nullptr, AV_LOG_VERBOSE, "%llu packets read (%llu bytes); ",
                   static_cast<unsigned long long>(ist.nbPackets), static_cast<unsigned long long>(ist.dataSize));
            if (ist.decodingNeeded) {
                av_log(nullptr, AV_LOG_VERBOSE, "%llu frames decoded",
                       static_cast<unsigned long long>(ist.framesDecoded));
                if (type == AVMEDIA_TYPE_AUDIO)
                    av_log(nullptr, AV_LOG_VERBOSE, " (%llu samples)",
                           static_cast<unsigned long long>(ist.samplesDecoded));
                av_log(nullptr, AV_LOG_VERBOSE, "; ");
            }
            av_log(nullptr, AV_LOG_VERBOSE, "\n");
        }
        av_log(nullptr, AV_LOG_VERBOSE, "  Total: %llu packets (%llu bytes) demuxed\n",
               static_cast<unsigned long long>(totalPackets), static_cast<unsigned long long>(totalBytes));
    }

    uint64_t allPacketsWritten = 0;
    for (size_t fileIndex = 0; fileIndex < run.outputFiles.size(); ++fileIndex) {
        const FftoolOutputFile& file = *run.outputFiles[fileIndex];
        uint64_t totalPackets = 0, totalBytes = 0;
        av_log(nullptr, AV_LOG_VERBOSE, "Output file #%d (%s):\n", int(fileIndex),
               file.ctx ? file.ctx->url : file.name.c_str());
        const int streams = file.ctx ? int(file.ctx->nb_streams) : 0;
        for (int j = 0; j < streams; ++j) {
            const size_t index = size_t(file.ostIndex + j);
            if (index >= run.outputStreams.size())
                break;
            const FftoolOutputStream& ost = *run.outputStreams[index];
            const AVMediaType type = streamType(ost);
            totalPackets += ost.packetsWritten;
            totalBytes += ost.dataSize;
            const char* typeName = av_get_media_type_string(type);
            av_log(nullptr, AV_LOG_VERBOSE, "  Output stream #%d:%d (%s): ", int(fileIndex), j,
                   typeName ? typeName : "unknown");
            if (ost.encodingNeeded) {
                av_log(nullptr, AV_LOG_VERBOSE, "%llu frames encoded",
                       static_cast<unsigned long long>(ost.framesEncoded));
                if (type == AVMEDIA_TYPE_AUDIO)
                    av_log(nullptr, AV_LOG_VERBOSE, " (%llu samples)",
                           static_cast<unsigned long long>(ost.samplesEncoded));
                av_log(nullptr, AV_LOG_VERBOSE, "; ");
            }
            av_log(nullptr, AV_LOG_VERBOSE, "%llu packets muxed (%llu bytes); ",
                   static_cast<unsigned long long>(ost.packetsWritten), static_cast<unsigned long long>(ost.dataSize));
            av_log(nullptr, AV_LOG_VERBOSE, "\n");
        }
        av_log(nullptr, AV_LOG_VERBOSE, "  Total: %llu packets (%llu bytes) muxed\n",
               static_cast<unsigned long long>(totalPackets), static_cast<unsigned long long>(totalBytes));
        allPacketsWritten += totalPackets;
    }

    if (allPacketsWritten == 0) {
        av_log(nullptr, AV_LOG_WARNING, "Output file is empty, nothing was encoded ");
        if (onlyFirstPasses && !run.outputStreams.empty())
            av_log(nullptr, AV_LOG_WARNING, "\n");
        else
            av_log(nullptr, AV_LOG_WARNING, "(check -ss / -t / -frames parameters if used)\n");
    }
}

} // namespace fftool_status
} // namespace

void fftool_build_status_line(char* buffer, size_t size, int isLast, double t, bool qpHistogram,
                              std::string* progressBlock)
{
    using fftool_status::LineBuilder;
    using fftool_status::ProgressBlock;
    const FftoolRunTables& run = fftool_run();
    FftoolProcessState& state = fftool_state();
    LineBuilder line(buffer, size);
    ProgressBlock progress(progressBlock);

    bool firstVideoSeen = false;
    for (const auto& ostPtr : run.outputStreams) {
        const FftoolOutputStream& ost = *ostPtr;
        const float q = ost.streamCopy ? -1.0f : float(ost.quality) / float(FF_QP2LAMBDA);
        if (fftool_status::streamType(ost) != AVMEDIA_TYPE_VIDEO)
            continue;
        if (firstVideoSeen) {
            line.append("q=%2.1f ", q);
            progress.append("stream_%d_%d_q=%.1f\n", ost.fileIndex, ost.index, q);
            continue;
        }
        firstVideoSeen = true;
        const float fps = t > 1 ? float(ost.frameNumber / t) : 0.0f;
        line.append("frame=%5d fps=%3.*f q=%3.1f ", ost.frameNumber, fps < 9.95f, fps, q);
        progress.append("frame=%d\n", ost.frameNumber);
        progress.append("fps=%.1f\n", fps);
        progress.append("stream_%d_%d_q=%.1f\n", ost.fileIndex, ost.index, q);
        if (isLast)
            line.append("L");
        if (qpHistogram) {
            const long qp = std::lrintf(q);
            if (qp >= 0 && qp < long(state.qpHistogram.size()))
                ++state.qpHistogram[size_t(qp)];
            for (int j = 0; j < 32; ++j)
                line.append("%X", av_log2(unsigned(state.qpHistogram[size_t(j)] + 1)));
        }
        if (ost.encCtx && (ost.encCtx->flags & AV_CODEC_FLAG_PSNR) &&
            (ost.pictType != AV_PICTURE_TYPE_NONE || isLast))
            fftool_status::appendPsnr(line, progress, ost, isLast);
    }

    // The furthest any output has got; nothing written yet reads as zero.
    int64_t pts = INT64_MIN + 1;
    for (const auto& ost : run.outputStreams) {
        int64_t end = 0;
        if (ost->endPts != AV_NOPTS_VALUE && ost->st)
            end = av_rescale_q(ost->endPts, ost->st->time_base, AV_TIME_BASE_Q);
        pts = std::max(pts, end);
    }
    if (run.outputStreams.empty())
        pts = 0;

    const int64_t totalSize = fftool_status::firstOutputSize();
    const int64_t magnitude = pts < 0 ? -pts : pts;
    const int secs = int(magnitude / AV_TIME_BASE);
    const int us = int(magnitude % AV_TIME_BASE);
    const int mins = secs / 60;
    const int hours = mins / 60;

    const double bitrate = pts && totalSize >= 0 ? double(totalSize) * 8 / (double(pts) / 1000.0) : -1;
    const double speed = t != 0.0 ? double(pts) / AV_TIME_BASE / t : -1;

    if (totalSize < 0)
        line.append("size=N/A time=");
    else
        line.append("size=%8.0fkB time=", double(totalSize) / 1024.0);
    if (pts < 0)
        line.append("-");
    line.append("%02d:%02d:%02d.%02d ", hours, mins % 60, secs % 60, (100 * us) / AV_TIME_BASE);

    if (bitrate < 0) {
        line.append("bitrate=N/A");
        progress.append("bitrate=N/A\n");
    } else {
        line.append("bitrate=%6.1fkbits/s", bitrate);
        progress.append("bitrate=%6.1fkbits/s\n", bitrate);
    }
    if (totalSize < 0)
        progress.append("total_size=N/A\n");
    else
        progress.append("total_size=%" PRId64 "\n", totalSize);
    progress.append("out_time_ms=%" PRId64 "\n", pts);
    progress.append("out_time=%02d:%02d:%02d.%06d\n", hours, mins % 60, secs % 60, us);

    if (state.nbFramesDup || state.nbFramesDrop)
        line.append(" dup=%d drop=%d", state.nbFramesDup, state.nbFramesDrop);
    progress.append("dup_frames=%d\n", state.nbFramesDup);
    progress.append("drop_frames=%d\n", state.nbFramesDrop);

    if (speed < 0) {
        line.append(" speed=N/A");
        progress.append("speed=N/A\n");
    } else {
        line.append(" speed=%4.3gx", speed);
        progress.append("speed=%4.3gx\n", speed);
    }
}

void fftool_status_report(int isLast, int64_t timerStart, int64_t curTime, const char* tag)
{
    FftoolOptionValues& options = fftool_options();
    FftoolProcessState& state = fftool_state();
    FftoolRunTables& run = fftool_run();
    AVIOContext* progressOutput = options.progress_avio.get();

    if (!options.stats && !isLast && !progressOutput)
        return;
    if (!isLast) {
        // The first opportunity only starts the clock; after that a line at
        // most every half second.
        if (state.lastReportTime == -1) {
            state.lastReportTime = curTime;
            return;
        }
        if (curTime - state.lastReportTime < 500000)
            return;
        state.lastReportTime = curTime;
    }

    const double t = double(curTime - timerStart) / 1000000.0;
    if (isLast) {
        for (const auto& ost : run.outputStreams)
            state.nbFramesDrop += ost->lastDropped;
    }

    char line[1024];
    std::string block;
    fftool_build_status_line(line, sizeof(line), isLast, t, options.qphist != 0,
                             progressOutput ? &block : nullptr);

    if (options.stats || isLast) {
        const char end = isLast ? '\n' : '\r';
        if (options.stats == 1 && fftool_run_log_level() < AV_LOG_INFO)
            std::fprintf(stderr, "%s    %c", line, end);
        else
            av_log(nullptr, AV_LOG_INFO, "%s    %c", line, end);
        fftool_report_progress(line, tag);
        std::fflush(stderr);
    }

    if (progressOutput) {
        block += isLast ? "progress=end\n" : "progress=continue\n";
        avio_write(progressOutput, reinterpret_cast<const unsigned char*>(block.data()), int(block.size()));
        avio_flush(progressOutput);
        if (isLast) {
            AVIOContext* closing = options.progress_avio.release();
            const int ret = avio_closep(&closing);
            if (ret < 0) {
                char text[AV_ERROR_MAX_STRING_SIZE] = {};
                av_strerror(ret, text, sizeof(text));
                av_log(nullptr, AV_LOG_ERROR, "Error closing progress log, loss of information possible: %s\n", text);
            }
        }
    }

    if (isLast)
        fftool_status::printFinalStats(fftool_status::firstOutputSize());
}
