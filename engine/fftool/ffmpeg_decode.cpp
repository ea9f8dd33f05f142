// Demuxed packets of the command tool's inputs: timestamp fixes, decoding,
// hand-over of decoded frames to the filter graphs, subtitle pictures for
// video filters, and the copy of packets to stream-copy outputs.

#include "engine/fftool/ffmpeg_transcode.h"

#include "engine/fftool/cmdutils.h"
#include "engine/fftool/ffmpeg_filter.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavfilter/buffersrc.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
namespace fftool_decode {

int istIndexOf(const FftoolInputStream* ist)
{
    return fftool_run().inputFiles[ist->fileIndex]->istIndex + ist->st->index;
}

AVPacket* inputPacket()
{
    static platform::media::PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    // A run that ended in the middle of a packet may have left it filled.
    av_packet_unref(packet.get());
    return packet.get();
}

// Counts a decoding result into the process totals; with -xerror a failure
// or a damaged frame ends the run.
void checkDecodeResult(FftoolInputStream* ist, bool gotFrame, int ret, const AVFrame* frame)
{
    FftoolProcessState& state = fftool_state();
    if (ret < 0)
        state.decodeErrors++;
    else if (gotFrame)
        state.framesDecoded++;
    const FftoolOptionValues& opts = fftool_options();
    if (ret < 0 && opts.xerror)
        fftool_exit(1);
    if (opts.xerror && gotFrame && frame && (frame->decode_error_flags || (frame->flags & AV_FRAME_FLAG_CORRUPT))) {
        av_log(nullptr, AV_LOG_FATAL, "%s: corrupt decoded frame in stream %d\n",
               fftool_run().inputFiles[ist->fileIndex]->ctx->url, ist->st->index);
        fftool_exit(1);
    }
}

void decodeFailed(FftoolInputStream* ist, int ret)
{
    av_log(nullptr, AV_LOG_ERROR, "Error while decoding stream #%d:%d: %s\n", ist->fileIndex, ist->st->index,
           fftool_error_text(ret).c_str());
    checkDecodeResult(ist, false, ret, nullptr);
}

void reconfigureGraphsOf(FftoolInputStream* ist)
{
    if (!ist->reinitFilters)
        return;
    for (auto& fg : fftool_run().filterGraphs) {
        if (fftool_stream_feeds_filter_graph(fg.get(), ist) && fftool_configure_filter_graph(fg.get()) < 0) {
            av_log(nullptr, AV_LOG_FATAL, "Error reinitializing filters!\n");
            fftool_exit(1);
        }
    }
}

// Gives a decoded frame to every filter graph the stream feeds. The frame
// is moved into the last graph, referenced into the others: no copies.
void sendFrameToFilters(FftoolInputStream* ist, AVFrame* frame)
{
    const size_t count = ist->filters.size();
    for (size_t i = 0; i < count; ++i) {
        const int flags = AV_BUFFERSRC_FLAG_PUSH | (i + 1 < count ? AV_BUFFERSRC_FLAG_KEEP_REF : 0);
        const int ret = av_buffersrc_add_frame_flags(ist->filters[i]->filter, frame, flags);
        if (ret == AVERROR_EOF)
            continue; // that graph needs nothing more
        if (ret < 0) {
            av_log(nullptr, AV_LOG_FATAL, "Failed to inject frame into filter network: %s\n",
                   fftool_error_text(ret).c_str());
            fftool_exit(1);
        }
    }
    av_frame_unref(frame);
}

void sendFilterEof(FftoolInputStream* ist)
{
    for (FftoolInputFilter* ifilter : ist->filters) {
        const int ret = av_buffersrc_add_frame(ifilter->filter, nullptr);
        if (ret < 0 && ret != AVERROR_EOF) {
            av_log(nullptr, AV_LOG_FATAL, "Error marking filters as finished\n");
            fftool_exit(1);
        }
    }
}

// --- subtitles as pictures ---------------------------------------------------

void sub2videoPush(FftoolInputStream* ist, int64_t pts)
{
    AVFrame* frame = ist->sub2video.frame.get();
    frame->pts = pts;
    ist->sub2video.lastPts = pts;
    for (FftoolInputFilter* ifilter : ist->filters) {
        const int ret = av_buffersrc_add_frame_flags(ifilter->filter, frame,
                                                     AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
        if (ret < 0 && ret != AVERROR_EOF)
            av_log(nullptr, AV_LOG_WARNING, "Error while adding a subtitle picture to the filter graph: %s\n",
                   fftool_error_text(ret).c_str());
    }
}

// A fresh transparent canvas; the previous one may still be held by the
// graphs, so it is never drawn over.
bool sub2videoBlankCanvas(FftoolInputStream* ist)
{
    auto& s2v = ist->sub2video;
    if (!s2v.frame)
        s2v.frame.reset(av_frame_alloc());
    AVFrame* frame = s2v.frame.get();
    if (!frame)
        return false;
    av_frame_unref(frame);
    frame->width = s2v.w > 0 ? s2v.w : ist->decCtx->width;
    frame->height = s2v.h > 0 ? s2v.h : ist->decCtx->height;
    frame->format = AV_PIX_FMT_RGB32;
    if (frame->width <= 0 || frame->height <= 0 || av_frame_get_buffer(frame, 0) < 0)
        return false;
    for (int y = 0; y < frame->height; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0], 0, static_cast<size_t>(frame->width) * 4);
    return true;
}

void sub2videoDraw(AVFrame* frame, const AVSubtitleRect* r)
{
    if (r->type != SUBTITLE_BITMAP) {
        av_log(nullptr, AV_LOG_WARNING, "sub2video: non-bitmap subtitle\n");
        return;
    }
    if (r->x < 0 || r->x + r->w > frame->width || r->y < 0 || r->y + r->h > frame->height) {
        av_log(nullptr, AV_LOG_WARNING, "sub2video: rectangle (%d %d %d %d) overflowing %d %d\n", r->x, r->y, r->w,
               r->h, frame->width, frame->height);
        return;
    }
    const auto* palette = reinterpret_cast<const uint32_t*>(r->data[1]);
    for (int y = 0; y < r->h; ++y) {
        const uint8_t* src = r->data[0] + y * r->linesize[0];
        auto* dst = reinterpret_cast<uint32_t*>(frame->data[0] + (r->y + y) * frame->linesize[0]) + r->x;
        for (int x = 0; x < r->w; ++x)
            dst[x] = palette[src[x]];
    }
}

// Draws a subtitle (or, with null, clears the canvas once the last one
// ended) and pushes the picture into the graphs.
void sub2videoUpdate(FftoolInputStream* ist, const AVSubtitle* sub)
{
    int64_t pts;
    int64_t endPts;
    if (sub) {
        pts = av_rescale_q(sub->pts + sub->start_display_time * 1000LL, AV_TIME_BASE_Q, ist->st->time_base);
        endPts = av_rescale_q(sub->pts + sub->end_display_time * 1000LL, AV_TIME_BASE_Q, ist->st->time_base);
    } else {
        pts = ist->sub2video.endPts;
        endPts = INT64_MAX;
    }
    if (!sub2videoBlankCanvas(ist)) {
        av_log(nullptr, AV_LOG_ERROR, "Impossible to get a blank canvas.\n");
        return;
    }
    if (sub) {
        for (unsigned i = 0; i < sub->num_rects; ++i)
            sub2videoDraw(ist->sub2video.frame.get(), sub->rects[i]);
    }
    sub2videoPush(ist, pts);
    ist->sub2video.endPts = endPts;
}

// Video filters that overlay subtitles wait for a picture at every frame;
// while no subtitle changes, the current canvas is pushed again as time
// passes in the other streams of the file.
void sub2videoHeartbeat(FftoolInputStream* ist, int64_t pts)
{
    if (pts == AV_NOPTS_VALUE)
        return;
    FftoolRunTables& run = fftool_run();
    const FftoolInputFile* file = run.inputFiles[ist->fileIndex].get();
    for (int i = 0; i < file->nbStreams; ++i) {
        FftoolInputStream* other = run.inputStreams[file->istIndex + i].get();
        if (!other->sub2video.frame || other->filters.empty())
            continue;
        const int64_t pts2 = av_rescale_q(pts, ist->st->time_base, other->st->time_base)
                             - (other->st->start_time == AV_NOPTS_VALUE ? 0 : other->st->start_time);
        if (pts2 <= other->sub2video.lastPts)
            continue;
        if (pts2 >= other->sub2video.endPts || !other->sub2video.frame->data[0])
            sub2videoUpdate(other, nullptr);
        unsigned requests = 0;
        for (FftoolInputFilter* ifilter : other->filters)
            requests += av_buffersrc_get_nb_failed_requests(ifilter->filter);
        if (requests)
            sub2videoPush(other, pts2);
    }
}

void sub2videoFlush(FftoolInputStream* ist)
{
    if (ist->sub2video.endPts < INT64_MAX)
        sub2videoUpdate(ist, nullptr);
    for (FftoolInputFilter* ifilter : ist->filters) {
        // A graph that already ended needs no end mark.
        if (av_buffersrc_add_frame(ifilter->filter, nullptr) < 0)
            continue;
    }
}

// --- decoding ----------------------------------------------------------------

void videoFrameDecoded(FftoolInputStream* ist, AVFrame* frame)
{
    ist->framesDecoded++;
    checkDecodeResult(ist, true, 0, frame);

    if (ist->hwaccelRetrieveData && frame->format == ist->hwaccelPixFmt) {
        const int err = ist->hwaccelRetrieveData(ist->decCtx.get(), frame);
        if (err < 0) {
            decodeFailed(ist, err);
            av_frame_unref(frame);
            return;
        }
    }
    ist->hwaccelRetrievedPixFmt = static_cast<AVPixelFormat>(frame->format);

    int64_t bestEffort = frame->best_effort_timestamp;
    if (ist->framerate.num) {
        // A forced input rate (-r before -i) numbers the frames instead.
        if (ist->cfrNextPts == AV_NOPTS_VALUE)
            ist->cfrNextPts = 0;
        bestEffort = ist->cfrNextPts++;
    }
    if (bestEffort != AV_NOPTS_VALUE) {
        frame->pts = bestEffort;
        ist->nextPts = ist->pts = av_rescale_q(bestEffort, ist->st->time_base, AV_TIME_BASE_Q);
    }
    if (frame->pkt_duration > 0)
        ist->nextPts += av_rescale_q(frame->pkt_duration, ist->st->time_base, AV_TIME_BASE_Q);

    if (ist->st->sample_aspect_ratio.num)
        frame->sample_aspect_ratio = ist->st->sample_aspect_ratio;
    if (ist->topFieldFirst >= 0)
        frame->top_field_first = ist->topFieldFirst;

    if (frame->width != ist->resampleWidth || frame->height != ist->resampleHeight
        || frame->format != ist->resamplePixFmt) {
        av_log(nullptr, AV_LOG_DEBUG,
               "Input stream #%d:%d frame changed from size:%dx%d fmt:%s to size:%dx%d fmt:%s\n", ist->fileIndex,
               ist->st->index, ist->resampleWidth, ist->resampleHeight,
               av_get_pix_fmt_name(static_cast<AVPixelFormat>(ist->resamplePixFmt)), frame->width, frame->height,
               av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format)));
        ist->resampleWidth = frame->width;
        ist->resampleHeight = frame->height;
        ist->resamplePixFmt = frame->format;
        reconfigureGraphsOf(ist);
    }
    sendFrameToFilters(ist, frame);
}

void audioFrameDecoded(FftoolInputStream* ist, AVFrame* frame, const AVPacket* pkt, bool& packetPtsUsed)
{
    AVCodecContext* avctx = ist->decCtx.get();
    ist->samplesDecoded += static_cast<uint64_t>(frame->nb_samples);
    ist->framesDecoded++;
    checkDecodeResult(ist, true, 0, frame);

    if (frame->sample_rate <= 0) {
        av_log(nullptr, AV_LOG_ERROR, "Sample rate %d invalid\n", frame->sample_rate);
        decodeFailed(ist, AVERROR_INVALIDDATA);
        av_frame_unref(frame);
        return;
    }
    ist->nextPts += static_cast<int64_t>(AV_TIME_BASE) * frame->nb_samples / frame->sample_rate;
    ist->nextDts += static_cast<int64_t>(AV_TIME_BASE) * frame->nb_samples / frame->sample_rate;

    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        fftool_guess_layout(ist);
        if (avctx->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC
            && avctx->ch_layout.nb_channels == frame->ch_layout.nb_channels) {
            av_channel_layout_copy(&frame->ch_layout, &avctx->ch_layout);
        }
    }

    if (frame->format != ist->resampleSampleFmt || frame->sample_rate != ist->resampleSampleRate
        || frame->ch_layout.nb_channels != ist->resampleChannels
        || av_channel_layout_compare(&frame->ch_layout, &ist->resampleChLayout.layout) != 0) {
        char before[128] = "", after[128] = "";
        av_channel_layout_describe(&ist->resampleChLayout.layout, before, sizeof before);
        av_channel_layout_describe(&frame->ch_layout, after, sizeof after);
        av_log(nullptr, AV_LOG_DEBUG,
               "Input stream #%d:%d frame changed from rate:%d fmt:%s ch:%d chl:%s to rate:%d fmt:%s ch:%d chl:%s\n",
               ist->fileIndex, ist->st->index, ist->resampleSampleRate,
               av_get_sample_fmt_name(static_cast<AVSampleFormat>(ist->resampleSampleFmt)), ist->resampleChannels,
               before, frame->sample_rate, av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format)),
               frame->ch_layout.nb_channels, after);
        ist->resampleSampleFmt = frame->format;
        ist->resampleSampleRate = frame->sample_rate;
        ist->resampleChannels = frame->ch_layout.nb_channels;
        av_channel_layout_uninit(&ist->resampleChLayout.layout);
        ist->resampleChLayout.assign(frame->ch_layout);
        reconfigureGraphsOf(ist);
    }

    AVRational tb = ist->st->time_base;
    if (frame->pts == AV_NOPTS_VALUE) {
        if (pkt && pkt->pts != AV_NOPTS_VALUE && !packetPtsUsed) {
            frame->pts = pkt->pts;
            packetPtsUsed = true;
        } else {
            frame->pts = ist->dts;
            tb = AV_TIME_BASE_Q;
        }
    }
    if (frame->pts != AV_NOPTS_VALUE) {
        // Into samples, keeping the rounding error across frames so that
        // consecutive frames join without gaps.
        const AVRational sampleTb{1, frame->sample_rate};
        frame->pts = av_rescale_delta(tb, frame->pts, sampleTb, frame->nb_samples, &ist->filterInRescaleDeltaLast,
                                      sampleTb);
    }
    ist->nbSamples = frame->nb_samples;
    sendFrameToFilters(ist, frame);
}

// Sends one packet (null: the end) and takes every frame the decoder has.
// True once the decoder is drained.
bool decodePacket(FftoolInputStream* ist, const AVPacket* pkt)
{
    AVCodecContext* avctx = ist->decCtx.get();
    if (!ist->decodedFrame)
        ist->decodedFrame.reset(av_frame_alloc());
    AVFrame* frame = ist->decodedFrame.get();
    if (!frame)
        throw std::bad_alloc();

    int ret = avcodec_send_packet(avctx, pkt);
    if (ret < 0 && ret != AVERROR_EOF && ret != AVERROR(EAGAIN)) {
        decodeFailed(ist, ret);
        return false;
    }
    bool packetPtsUsed = false;
    for (;;) {
        ret = avcodec_receive_frame(avctx, frame);
        if (ret == AVERROR(EAGAIN))
            return false;
        if (ret == AVERROR_EOF) {
            avcodec_flush_buffers(avctx); // ready again should the input loop
            return true;
        }
        if (ret < 0) {
            decodeFailed(ist, ret);
            return false;
        }
        ist->gotOutput = true;
        fftool_update_benchmark("decode_%s %d.%d", av_get_media_type_string(avctx->codec_type), ist->fileIndex,
                                ist->st->index);
        if (avctx->codec_type == AVMEDIA_TYPE_VIDEO)
            videoFrameDecoded(ist, frame);
        else
            audioFrameDecoded(ist, frame, pkt, packetPtsUsed);
    }
}

void subtitleDecoded(FftoolInputStream* ist, AVSubtitle* subtitle)
{
    if (!ist->filters.empty())
        sub2videoUpdate(ist, subtitle);
    if (!subtitle->num_rects)
        return;
    ist->framesDecoded++;
    FftoolRunTables& run = fftool_run();
    for (auto& ost : run.outputStreams) {
        if (!fftool_check_output_constraints(ist, ost.get()) || !ost->encodingNeeded || !ost->encCtx
            || ost->encCtx->codec_type != AVMEDIA_TYPE_SUBTITLE) {
            continue;
        }
        fftool_do_subtitle_out(fftool_output_file_of(ost.get()), ost.get(), subtitle);
    }
}

void transcodeSubtitles(FftoolInputStream* ist, const AVPacket* pkt)
{
    AVSubtitle subtitle{};
    int gotOutput = 0;
    AVPacket empty{};
    AVPacket* input = pkt ? const_cast<AVPacket*>(pkt) : &empty;
    int ret = avcodec_decode_subtitle2(ist->decCtx.get(), &subtitle, &gotOutput, input);
    if (ret < 0)
        av_log(nullptr, AV_LOG_ERROR, "Error while decoding stream #%d:%d: %s\n", ist->fileIndex, ist->st->index,
               fftool_error_text(ret).c_str());
    checkDecodeResult(ist, gotOutput != 0, ret, nullptr);
    if (ret < 0 || !gotOutput) {
        if (!pkt || !pkt->size)
            sub2videoFlush(ist);
        return;
    }

    if (ist->fixSubDuration) {
        // Each subtitle ends no later than the next one starts: hold it back
        // one subtitle and handle the previous one now.
        int end = 1;
        auto& prev = ist->prevSub;
        if (prev.gotOutput) {
            end = static_cast<int>(av_rescale(subtitle.pts - prev.subtitle.pts, 1000, AV_TIME_BASE));
            if (end < static_cast<int>(prev.subtitle.end_display_time)) {
                av_log(ist->decCtx.get(), AV_LOG_DEBUG, "Subtitle duration reduced from %" PRIu32 " to %d%s\n",
                       prev.subtitle.end_display_time, end, end <= 0 ? ", dropping it" : "");
                prev.subtitle.end_display_time = static_cast<uint32_t>(std::max(end, 0));
            }
        }
        std::swap(gotOutput, prev.gotOutput);
        std::swap(ret, prev.ret);
        std::swap(subtitle, prev.subtitle);
        if (end <= 0 || !gotOutput) {
            avsubtitle_free(&subtitle);
            return;
        }
    }
    subtitleDecoded(ist, &subtitle);
    avsubtitle_free(&subtitle);
}

// Advances a copied stream's clock by one packet.
void advanceCopyClock(FftoolInputStream* ist, const AVPacket* pkt)
{
    AVCodecContext* avctx = ist->decCtx.get();
    ist->dts = ist->nextDts;
    switch (ist->st->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        if (avctx->sample_rate && avctx->frame_size)
            ist->nextDts += static_cast<int64_t>(AV_TIME_BASE) * avctx->frame_size / avctx->sample_rate;
        else
            ist->nextDts += av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q);
        break;
    case AVMEDIA_TYPE_VIDEO:
        if (ist->framerate.num) {
            const int64_t next = av_rescale_q(ist->nextDts, AV_TIME_BASE_Q, av_inv_q(ist->framerate));
            ist->nextDts = av_rescale_q(next + 1, av_inv_q(ist->framerate), AV_TIME_BASE_Q);
        } else if (pkt->duration) {
            ist->nextDts += av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q);
        } else if (avctx->framerate.num != 0 && avctx->framerate.den != 0) {
            const int ticks = std::max(avctx->ticks_per_frame, 1);
            ist->nextDts += static_cast<int64_t>(AV_TIME_BASE) * avctx->framerate.den * ticks / avctx->framerate.num
                            / ticks;
        }
        break;
    default:
        break;
    }
    ist->pts = ist->dts;
    ist->nextPts = ist->nextDts;
}

void reportNewStream(FftoolInputFile* file, int fileIndex, int streamIndex, const AVPacket* pkt)
{
    if (streamIndex < file->nbStreamsWarn)
        return;
    const AVStream* st = file->ctx->streams[streamIndex];
    av_log(file->ctx.get(), AV_LOG_WARNING, "New %s stream %d:%d at pos:%" PRId64 " and DTS:%ss\n",
           av_get_media_type_string(st->codecpar->codec_type),
           fileIndex, streamIndex, pkt->pos,
           pkt->dts == AV_NOPTS_VALUE ? "NOPTS" : std::to_string(pkt->dts * av_q2d(st->time_base)).c_str());
    file->nbStreamsWarn = streamIndex + 1;
}

// Streams of a transport stream may start near the wrap-around of their
// 33-bit clock: timestamps far above the file's start belong before it.
void correctWrap(FftoolInputStream* ist, const AVFormatContext* is, AVPacket* pkt)
{
    if (ist->wrapCorrectionDone || is->start_time == AV_NOPTS_VALUE || ist->st->pts_wrap_bits >= 64)
        return;
    const int bits = ist->st->pts_wrap_bits;
    const int64_t stime = av_rescale_q(is->start_time, AV_TIME_BASE_Q, ist->st->time_base);
    const int64_t stime2 = stime + (int64_t(1) << bits);
    ist->wrapCorrectionDone = true;
    if (stime2 > stime && pkt->dts != AV_NOPTS_VALUE && pkt->dts > stime + (int64_t(1) << (bits - 1))) {
        pkt->dts -= int64_t(1) << bits;
        ist->wrapCorrectionDone = false;
    }
    if (stime2 > stime && pkt->pts != AV_NOPTS_VALUE && pkt->pts > stime + (int64_t(1) << (bits - 1))) {
        pkt->pts -= int64_t(1) << bits;
        ist->wrapCorrectionDone = false;
    }
}

void shiftPacket(AVPacket* pkt, int64_t delta, AVRational tb)
{
    const int64_t shift = av_rescale_q(delta, AV_TIME_BASE_Q, tb);
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts -= shift;
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts -= shift;
}

// Joins timestamp jumps of formats that allow them (transport streams, the
// pieces of a concatenation) and drops absurd timestamps of the others.
void fixDiscontinuities(FftoolInputFile* ifile, FftoolInputStream* ist, AVPacket* pkt)
{
    const FftoolOptionValues& opts = fftool_options();
    const AVFormatContext* is = ifile->ctx.get();
    const AVMediaType type = ist->st->codecpar->codec_type;
    const bool discont = (is->iformat->flags & AVFMT_TS_DISCONT) != 0;
    const int64_t deltaLimit = static_cast<int64_t>(opts.dts_delta_threshold * AV_TIME_BASE);
    const int64_t errorLimit = static_cast<int64_t>(opts.dts_error_threshold * AV_TIME_BASE);
    const bool timed = type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;

    if (timed && pkt->dts != AV_NOPTS_VALUE && ist->nextDts == AV_NOPTS_VALUE && !opts.copyts && discont
        && ifile->lastTs != AV_NOPTS_VALUE) {
        const int64_t delta = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q) - ifile->lastTs;
        if (delta < -deltaLimit || delta > deltaLimit) {
            ifile->tsOffset -= delta;
            av_log(nullptr, AV_LOG_DEBUG, "Inter stream timestamp discontinuity %" PRId64 ", new offset= %" PRId64 "\n",
                   delta, ifile->tsOffset);
            shiftPacket(pkt, delta, ist->st->time_base);
        }
    }

    if (timed && pkt->dts != AV_NOPTS_VALUE && ist->nextDts != AV_NOPTS_VALUE && !opts.copyts) {
        const int64_t pktDts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
        int64_t delta = pktDts - ist->nextDts;
        if (discont) {
            if (delta < -deltaLimit || delta > deltaLimit || pktDts + AV_TIME_BASE / 10 < std::max(ist->pts, ist->dts)) {
                ifile->tsOffset -= delta;
                av_log(nullptr, AV_LOG_DEBUG,
                       "timestamp discontinuity for stream #%d:%d (id=%d, type=%s): %" PRId64 ", new offset= %" PRId64 "\n",
                       ist->fileIndex, ist->st->index, ist->st->id, av_get_media_type_string(type), delta,
                       ifile->tsOffset);
                shiftPacket(pkt, delta, ist->st->time_base);
            }
        } else {
            if (delta < -errorLimit || delta > errorLimit) {
                av_log(nullptr, AV_LOG_WARNING, "DTS %" PRId64 ", next:%" PRId64 " st:%d invalid dropping\n", pkt->dts,
                       ist->nextDts, pkt->stream_index);
                pkt->dts = AV_NOPTS_VALUE;
            }
            if (pkt->pts != AV_NOPTS_VALUE) {
                delta = av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q) - ist->nextDts;
                if (delta < -errorLimit || delta > errorLimit) {
                    av_log(nullptr, AV_LOG_WARNING, "PTS %" PRId64 ", next:%" PRId64 " invalid dropping st:%d\n",
                           pkt->pts, ist->nextDts, pkt->stream_index);
                    pkt->pts = AV_NOPTS_VALUE;
                }
            }
        }
    }
    if (pkt->dts != AV_NOPTS_VALUE)
        ifile->lastTs = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
}

// Back to the input's start for another pass. The file's duration grows
// by the longest stream's span (its last frame included), so that the next
// pass continues the timestamps.
int seekToStart(FftoolInputFile* ifile)
{
    AVFormatContext* is = ifile->ctx.get();
    int ret = avformat_seek_file(is, -1, INT64_MIN, is->start_time, is->start_time, 0);
    if (ret < 0)
        return ret;
    FftoolRunTables& run = fftool_run();
    // With sound, the sound's samples set the pass's length: a picture's
    // last frame has no exact length.
    bool hasAudio = false;
    for (int i = 0; i < ifile->nbStreams; ++i) {
        const FftoolInputStream* ist = run.inputStreams[ifile->istIndex + i].get();
        hasAudio = hasAudio || (ist->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && ist->nbSamples);
    }
    for (int i = 0; i < ifile->nbStreams; ++i) {
        FftoolInputStream* ist = run.inputStreams[ifile->istIndex + i].get();
        if (ist->maxPts == INT64_MIN || ist->minPts == INT64_MAX)
            continue;
        int64_t duration;
        if (hasAudio) {
            if (ist->st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !ist->nbSamples
                || ist->decCtx->sample_rate <= 0) {
                continue;
            }
            duration = av_rescale_q(ist->nbSamples, AVRational{1, ist->decCtx->sample_rate}, ist->st->time_base);
        } else if (ist->framerate.num) {
            duration = av_rescale_q(1, av_inv_q(ist->framerate), ist->st->time_base);
        } else if (ist->st->avg_frame_rate.num) {
            duration = av_rescale_q(1, av_inv_q(ist->st->avg_frame_rate), ist->st->time_base);
        } else {
            duration = 1;
        }
        duration += ist->maxPts - ist->minPts;
        if (!ifile->duration || av_compare_ts(duration, ist->st->time_base, ifile->duration, ifile->timeBase) > 0) {
            ifile->duration = duration;
            ifile->timeBase = ist->st->time_base;
        }
    }
    if (ifile->loop > 0)
        ifile->loop--;
    return ret;
}

} // namespace fftool_decode
} // namespace

bool fftool_check_output_constraints(const FftoolInputStream* ist, const FftoolOutputStream* ost)
{
    if (ost->sourceIndex != fftool_decode::istIndexOf(ist) || ost->finished)
        return false;
    const FftoolOutputFile* of = fftool_output_file_of(ost);
    return !(of->startTime != AV_NOPTS_VALUE && ist->pts < of->startTime);
}

int fftool_init_input_stream(FftoolInputStream* ist, std::string& error)
{
    if (!ist->decodingNeeded)
        return 0;
    const AVCodec* codec = ist->dec;
    AVCodecContext* avctx = ist->decCtx.get();
    if (!codec || !avctx) {
        char text[256];
        std::snprintf(text, sizeof text, "Decoder (codec %s) not found for input stream #%d:%d",
                      avcodec_get_name(ist->st->codecpar->codec_id), ist->fileIndex, ist->st->index);
        error = text;
        return AVERROR(EINVAL);
    }
    avctx->opaque = ist;
    fftool_adopt_run_log_context(avctx);
    // The tool's format and buffer callbacks matter only to hardware
    // decoding. Without it the library's own do the same, and a frame-threaded
    // decoder runs markedly faster with them (about a sixth on 1080p H.264).
    if (ist->hwaccelId != FFTOOL_HWACCEL_NONE) {
        avctx->get_format = fftool_choose_format;
        avctx->get_buffer2 = fftool_get_buffer;
    }
    avctx->pkt_timebase = ist->st->time_base;

    if (codec->id == AV_CODEC_ID_DVB_SUBTITLE) {
        // Re-encoded DVB subtitles need their end times computed.
        for (auto& ost : fftool_run().outputStreams) {
            if (ost->sourceIndex == fftool_decode::istIndexOf(ist) && ost->encCtx
                && ost->encCtx->codec_id == AV_CODEC_ID_DVB_SUBTITLE) {
                av_dict_set(ist->decoderOpts.address(), "compute_edt", "1", AV_DICT_DONT_OVERWRITE);
                break;
            }
        }
    }
    // The library picks the thread count from the machine, as for encoders.
    if (!av_dict_get(ist->decoderOpts.get(), "threads", nullptr, 0))
        av_dict_set(ist->decoderOpts.address(), "threads", "auto", 0);

    int ret = avcodec_open2(avctx, codec, ist->decoderOpts.address());
    if (ret < 0) {
        char text[512];
        std::snprintf(text, sizeof text, "Error while opening decoder for input stream #%d:%d : %s", ist->fileIndex,
                      ist->st->index, fftool_error_text(ret).c_str());
        error = text;
        return ret;
    }
    fftool_check_leftover_options(ist->decoderOpts.get());
    ist->nextPts = AV_NOPTS_VALUE;
    ist->nextDts = AV_NOPTS_VALUE;
    return 0;
}

bool fftool_process_input_packet(FftoolInputStream* ist, const AVPacket* pkt, bool noEof)
{
    AVCodecContext* avctx = ist->decCtx.get();
    const AVMediaType type = ist->st->codecpar->codec_type;
    bool eofReached = false;

    if (!ist->sawFirstTs) {
        // Start far enough before zero that reordered frames keep their
        // order, and at the first timestamp for a copy.
        ist->dts = (ist->st->avg_frame_rate.num && avctx)
                       ? static_cast<int64_t>(-avctx->has_b_frames * AV_TIME_BASE / av_q2d(ist->st->avg_frame_rate))
                       : 0;
        ist->pts = 0;
        if (pkt && pkt->pts != AV_NOPTS_VALUE && !ist->decodingNeeded) {
            ist->dts += av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q);
            ist->pts = ist->dts;
        }
        ist->sawFirstTs = true;
    }
    if (ist->nextDts == AV_NOPTS_VALUE)
        ist->nextDts = ist->dts;
    if (ist->nextPts == AV_NOPTS_VALUE)
        ist->nextPts = ist->pts;

    if (pkt && pkt->dts != AV_NOPTS_VALUE) {
        ist->nextDts = ist->dts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
        if (type != AVMEDIA_TYPE_VIDEO || !ist->decodingNeeded)
            ist->nextPts = ist->pts = ist->dts;
    }

    if (ist->decodingNeeded) {
        switch (type) {
        case AVMEDIA_TYPE_AUDIO:
            eofReached = fftool_decode::decodePacket(ist, pkt);
            break;
        case AVMEDIA_TYPE_VIDEO: {
            int64_t durationDts = 0;
            if (pkt && pkt->duration) {
                durationDts = av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q);
            } else if (avctx->framerate.num != 0 && avctx->framerate.den != 0) {
                durationDts = static_cast<int64_t>(AV_TIME_BASE) * avctx->framerate.den / avctx->framerate.num;
            }
            eofReached = fftool_decode::decodePacket(ist, pkt);
            if (pkt) {
                if (ist->dts != AV_NOPTS_VALUE && durationDts)
                    ist->nextDts += durationDts;
                else
                    ist->nextDts = AV_NOPTS_VALUE;
            }
            break;
        }
        case AVMEDIA_TYPE_SUBTITLE:
            fftool_decode::transcodeSubtitles(ist, pkt);
            eofReached = !pkt;
            break;
        default:
            eofReached = !pkt;
            break;
        }
        // At the end the graphs learn it even when the decoder could not be
        // drained: a graph left waiting would hold its output open forever.
        if (!pkt && !noEof)
            fftool_decode::sendFilterEof(ist);
    }

    if (!pkt)
        return !eofReached;

    if (!ist->decodingNeeded)
        fftool_decode::advanceCopyClock(ist, pkt);

    for (auto& ost : fftool_run().outputStreams) {
        if (ost->encodingNeeded || !fftool_check_output_constraints(ist, ost.get()))
            continue;
        fftool_do_streamcopy(ist, ost.get(), pkt);
    }
    return !eofReached;
}

int fftool_process_input(int fileIndex)
{
    FftoolRunTables& run = fftool_run();
    const FftoolOptionValues& opts = fftool_options();
    FftoolInputFile* ifile = run.inputFiles[fileIndex].get();
    AVFormatContext* is = ifile->ctx.get();
    AVPacket* pkt = fftool_decode::inputPacket();

    int ret = fftool_get_input_packet(ifile, pkt);
    if (ret < 0 && ret != AVERROR(EAGAIN) && ifile->loop) {
        // -stream_loop: drain the decoders without ending the filters, go
        // back to the start and count the pass's length into the timestamps.
        for (int i = 0; i < ifile->nbStreams; ++i) {
            FftoolInputStream* ist = run.inputStreams[ifile->istIndex + i].get();
            if (ist->decodingNeeded) {
                fftool_process_input_packet(ist, nullptr, true);
                avcodec_flush_buffers(ist->decCtx.get());
            }
        }
        ret = fftool_decode::seekToStart(ifile);
        if (ret < 0)
            av_log(nullptr, AV_LOG_WARNING, "Seek to start failed.\n");
        else
            ret = fftool_get_input_packet(ifile, pkt);
    }
    if (ret == AVERROR(EAGAIN)) {
        ifile->eagain = true;
        return ret;
    }
    if (ret < 0) {
        if (ret != AVERROR_EOF) {
            fftool_log_error(is->url, ret);
            if (opts.xerror)
                fftool_exit(1);
        }
        for (int i = 0; i < ifile->nbStreams; ++i) {
            FftoolInputStream* ist = run.inputStreams[ifile->istIndex + i].get();
            if (ist->decodingNeeded)
                fftool_process_input_packet(ist, nullptr, false);
            // Outputs that bypass the filters end with their input.
            for (auto& ost : run.outputStreams) {
                if (ost->sourceIndex != ifile->istIndex + i)
                    continue;
                const bool subtitleEncode = ost->encCtx && ost->encCtx->codec_type == AVMEDIA_TYPE_SUBTITLE;
                if (ost->streamCopy || subtitleEncode) {
                    if (ost->streamCopy && !ost->finished)
                        fftool_do_streamcopy(ist, ost.get(), nullptr);
                    fftool_finish_output_stream(ost.get());
                }
            }
        }
        ifile->eofReached = true;
        return AVERROR(EAGAIN);
    }

    fftool_reset_eagain();

    if (opts.dump)
        av_pkt_dump_log2(nullptr, AV_LOG_INFO, pkt, opts.hex, is->streams[pkt->stream_index]);

    // Streams that appeared after the file was opened have no records.
    if (pkt->stream_index >= ifile->nbStreams) {
        fftool_decode::reportNewStream(ifile, fileIndex, pkt->stream_index, pkt);
        av_packet_unref(pkt);
        return 0;
    }

    FftoolInputStream* ist = run.inputStreams[ifile->istIndex + pkt->stream_index].get();
    ist->dataSize += static_cast<uint64_t>(pkt->size);
    ist->nbPackets++;
    if (ist->discard) {
        av_packet_unref(pkt);
        return 0;
    }
    if ((pkt->flags & AV_PKT_FLAG_CORRUPT) && opts.xerror) {
        av_log(nullptr, AV_LOG_FATAL, "%s: corrupt input packet in stream %d\n", is->url, pkt->stream_index);
        fftool_exit(1);
    }

    fftool_decode::correctWrap(ist, is, pkt);

    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts += av_rescale_q(ifile->tsOffset, AV_TIME_BASE_Q, ist->st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts += av_rescale_q(ifile->tsOffset, AV_TIME_BASE_Q, ist->st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts = static_cast<int64_t>(pkt->pts * ist->tsScale);
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts = static_cast<int64_t>(pkt->dts * ist->tsScale);
    // Earlier passes of a looped input come before this one.
    const int64_t passOffset = av_rescale_q(ifile->duration, ifile->timeBase, ist->st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE) {
        pkt->pts += passOffset;
        ist->maxPts = std::max(pkt->pts, ist->maxPts);
        ist->minPts = std::min(pkt->pts, ist->minPts);
    }
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts += passOffset;

    fftool_decode::fixDiscontinuities(ifile, ist, pkt);

    if (opts.debug_ts) {
        av_log(nullptr, AV_LOG_INFO, "demuxer+ffmpeg -> ist_index:%d type:%s pkt_pts:%" PRId64 " pkt_dts:%" PRId64 " off:%" PRId64 "\n",
               ifile->istIndex + pkt->stream_index, av_get_media_type_string(ist->st->codecpar->codec_type), pkt->pts,
               pkt->dts, ifile->tsOffset);
    }

    fftool_decode::sub2videoHeartbeat(ist, pkt->pts);
    fftool_process_input_packet(ist, pkt, false);
    av_packet_unref(pkt);
    return 0;
}
