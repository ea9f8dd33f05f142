// Stream copy, bitstream filters and muxing of the command tool's outputs.

#include "engine/fftool/ffmpeg_transcode.h"

#include "engine/fftool/ffmpeg_opt.h"
#include "engine/fftool/ffmpeg_opt_files.h"

extern "C" {
#include <libavcodec/bsf.h>
#include <libavutil/avstring.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

#include <algorithm>

namespace {
namespace fftool_mux {

// Scratch packets, one per bitstream-filter level, reused for every packet
// so that muxing allocates nothing per packet.
AVPacket* scratchPacket(size_t level)
{
    static std::vector<platform::media::PacketPtr> packets;
    while (packets.size() <= level)
        packets.emplace_back(av_packet_alloc());
    if (!packets[level])
        throw std::bad_alloc();
    // A run that ended in the middle of a packet may have left it filled.
    av_packet_unref(packets[level].get());
    return packets[level].get();
}

void closeAllOutputStreams(int flags)
{
    for (auto& ost : fftool_run().outputStreams)
        ost->finished |= flags;
}

// Writes one packet (in the stream's mux time base) to the muxer: frame
// limits, quality statistics, timestamp repairs, sizes, then the muxer.
void writePacket(FftoolOutputFile* of, AVPacket* pkt, FftoolOutputStream* ost)
{
    AVFormatContext* s = of->ctx.get();
    AVStream* st = ost->st;
    const FftoolOptionValues& opts = fftool_options();
    const AVMediaType type = st->codecpar->codec_type;

    if ((type == AVMEDIA_TYPE_VIDEO && opts.video_sync_method == FFTOOL_VSYNC_DROP)
        || (type == AVMEDIA_TYPE_AUDIO && opts.async < 0)) {
        pkt->pts = pkt->dts = AV_NOPTS_VALUE;
    }

    // Encoded video counts its frames before encoding (frame-rate
    // conversion needs the count); everything else counts here.
    if (!(type == AVMEDIA_TYPE_VIDEO && ost->encodingNeeded)) {
        if (ost->frameNumber >= ost->maxFrames) {
            av_packet_unref(pkt);
            return;
        }
        ost->frameNumber++;
    }

    if (type == AVMEDIA_TYPE_VIDEO) {
        size_t size = 0;
        const uint8_t* stats = av_packet_get_side_data(pkt, AV_PKT_DATA_QUALITY_STATS, &size);
        if (stats && size >= 6) {
            ost->quality = static_cast<int>(AV_RL32(stats));
            ost->pictType = stats[4];
            const int errors = std::min<int>(stats[5], static_cast<int>(ost->error.size()));
            for (int i = 0; i < errors && size >= static_cast<size_t>(16 + 8 * i); ++i)
                ost->error[i] = static_cast<int64_t>(AV_RL64(stats + 8 + 8 * i));
        }
        if (ost->frameRate.num && ost->isCfr) {
            if (pkt->duration > 0)
                av_log(nullptr, AV_LOG_DEBUG, "Overriding packet duration by frame rate, this should not happen\n");
            pkt->duration = av_rescale_q(1, av_inv_q(ost->frameRate), ost->muxTimebase);
        }
    }

    av_packet_rescale_ts(pkt, ost->muxTimebase, st->time_base);

    if (!(s->oformat->flags & AVFMT_NOTIMESTAMPS)) {
        if (pkt->dts != AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE && pkt->dts > pkt->pts) {
            av_log(s, AV_LOG_WARNING, "Invalid DTS: %" PRId64 " PTS: %" PRId64 " in output stream %d:%d, replacing by guess\n",
                   pkt->dts, pkt->pts, ost->fileIndex, st->index);
            // The middle one of pts, dts and the next dts after the last.
            const int64_t a = pkt->pts, b = pkt->dts, c = ost->lastMuxDts + 1;
            pkt->pts = pkt->dts = a + b + c - std::min({a, b, c}) - std::max({a, b, c});
        }
        if ((type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_SUBTITLE)
            && pkt->dts != AV_NOPTS_VALUE && ost->lastMuxDts != AV_NOPTS_VALUE) {
            const int64_t max = ost->lastMuxDts + !(s->oformat->flags & AVFMT_TS_NONSTRICT);
            if (pkt->dts < max) {
                int level = (max - pkt->dts > 2 || type == AVMEDIA_TYPE_VIDEO) ? AV_LOG_WARNING : AV_LOG_DEBUG;
                if (opts.xerror)
                    level = AV_LOG_ERROR;
                av_log(s, level, "Non-monotonous DTS in output stream %d:%d; previous: %" PRId64 ", current: %" PRId64 "; ",
                       ost->fileIndex, st->index, ost->lastMuxDts, pkt->dts);
                if (opts.xerror) {
                    av_log(nullptr, AV_LOG_FATAL, "aborting.\n");
                    fftool_exit(1);
                }
                av_log(s, level, "changing to %" PRId64 ". This may result in incorrect timestamps in the output file.\n",
                       max);
                if (pkt->pts >= pkt->dts)
                    pkt->pts = std::max(pkt->pts, max);
                pkt->dts = max;
            }
        }
    }
    ost->lastMuxDts = pkt->dts;
    if (pkt->pts != AV_NOPTS_VALUE) {
        const int64_t end = pkt->pts + std::max<int64_t>(pkt->duration, 0);
        if (ost->endPts == AV_NOPTS_VALUE || end > ost->endPts)
            ost->endPts = end;
    }

    ost->dataSize += static_cast<uint64_t>(pkt->size);
    ost->packetsWritten++;
    pkt->stream_index = ost->index;

    if (opts.debug_ts) {
        av_log(nullptr, AV_LOG_INFO, "muxer <- type:%s pkt_pts:%" PRId64 " pkt_dts:%" PRId64 " size:%d\n",
               av_get_media_type_string(type), pkt->pts, pkt->dts, pkt->size);
    }

    const int ret = av_interleaved_write_frame(s, pkt);
    fftool_end_run_if_file_refused();
    if (ret < 0) {
        av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", "av_interleaved_write_frame()", fftool_error_text(ret).c_str());
        fftool_state().mainReturnCode = 1;
        closeAllOutputStreams(FFTOOL_MUXER_FINISHED | FFTOOL_ENCODER_FINISHED);
    }
    av_packet_unref(pkt);
}

void bsfFailed(FftoolOutputStream* ost, int ret)
{
    if (ret == AVERROR_EOF)
        return;
    av_log(nullptr, AV_LOG_ERROR, "Error applying bitstream filters to an output packet for stream #%d:%d.\n",
           ost->fileIndex, ost->index);
    if (fftool_options().xerror)
        fftool_exit(1);
}

// Takes what bitstream filter `level` has ready and passes it on: to the
// next filter, or (last) to the muxer.
void pumpBsf(FftoolOutputFile* of, FftoolOutputStream* ost, size_t level)
{
    auto& chain = ost->bsfCtx;
    AVPacket* pkt = scratchPacket(level + 1);
    for (;;) {
        int ret = av_bsf_receive_packet(chain[level].get(), pkt);
        if (ret == AVERROR(EAGAIN))
            return;
        if (ret == AVERROR_EOF) {
            if (level + 1 < chain.size()) {
                ret = av_bsf_send_packet(chain[level + 1].get(), nullptr);
                if (ret < 0)
                    return bsfFailed(ost, ret);
                pumpBsf(of, ost, level + 1);
            }
            return;
        }
        if (ret < 0)
            return bsfFailed(ost, ret);
        if (level + 1 < chain.size()) {
            ret = av_bsf_send_packet(chain[level + 1].get(), pkt);
            if (ret < 0) {
                av_packet_unref(pkt);
                return bsfFailed(ost, ret);
            }
            pumpBsf(of, ost, level + 1);
        } else {
            // The chain may change the time base; the muxer expects packets
            // in the stream's mux time base.
            const AVRational out = chain[level]->time_base_out;
            if (av_cmp_q(out, ost->muxTimebase) != 0)
                av_packet_rescale_ts(pkt, out, ost->muxTimebase);
            writePacket(of, pkt, ost);
        }
    }
}

} // namespace fftool_mux
} // namespace

FftoolOutputFile* fftool_output_file_of(const FftoolOutputStream* ost)
{
    return fftool_run().outputFiles[ost->fileIndex].get();
}

FftoolInputStream* fftool_source_of(const FftoolOutputStream* ost)
{
    if (ost->sourceIndex < 0)
        return nullptr;
    return fftool_run().inputStreams[ost->sourceIndex].get();
}

void fftool_output_packet(FftoolOutputFile* of, AVPacket* packet, FftoolOutputStream* ost, bool eof)
{
    if (ost->bsfCtx.empty()) {
        if (!eof)
            fftool_mux::writePacket(of, packet, ost);
        return;
    }
    const int ret = av_bsf_send_packet(ost->bsfCtx.front().get(), eof ? nullptr : packet);
    if (ret < 0) {
        if (packet)
            av_packet_unref(packet);
        return fftool_mux::bsfFailed(ost, ret);
    }
    fftool_mux::pumpBsf(of, ost, 0);
}

void fftool_close_output_stream(FftoolOutputStream* ost)
{
    FftoolOutputFile* of = fftool_output_file_of(ost);
    ost->finished |= FFTOOL_ENCODER_FINISHED;
    if (!of->shortest)
        return;
    // -shortest: the file ends where this stream ended, so the others stop
    // at the same time instead of running on.
    int64_t end = 0;
    if (ost->encodingNeeded && ost->encCtx) {
        const int64_t first = ost->firstPts == AV_NOPTS_VALUE ? 0 : ost->firstPts;
        end = av_rescale_q(ost->syncOpts - first, ost->encCtx->time_base, AV_TIME_BASE_Q);
    } else if (ost->endPts != AV_NOPTS_VALUE) {
        end = av_rescale_q(ost->endPts, ost->st->time_base, AV_TIME_BASE_Q);
    }
    of->recordingTime = std::min(of->recordingTime, end);
}

void fftool_finish_output_stream(FftoolOutputStream* ost)
{
    FftoolOutputFile* of = fftool_output_file_of(ost);
    ost->finished = FFTOOL_ENCODER_FINISHED | FFTOOL_MUXER_FINISHED;
    if (of->shortest) {
        auto& streams = fftool_run().outputStreams;
        for (int i = 0; i < static_cast<int>(of->ctx->nb_streams); ++i)
            streams[of->ostIndex + i]->finished = FFTOOL_ENCODER_FINISHED | FFTOOL_MUXER_FINISHED;
    }
}

bool fftool_check_recording_time(FftoolOutputStream* ost)
{
    const FftoolOutputFile* of = fftool_output_file_of(ost);
    if (of->recordingTime == INT64_MAX)
        return true;
    const int64_t first = ost->firstPts == AV_NOPTS_VALUE ? 0 : ost->firstPts;
    if (av_compare_ts(ost->syncOpts - first, ost->encCtx->time_base, of->recordingTime, AV_TIME_BASE_Q) >= 0) {
        fftool_close_output_stream(ost);
        return false;
    }
    return true;
}

int fftool_init_output_stream_copy(FftoolOutputStream* ost)
{
    FftoolOutputFile* of = fftool_output_file_of(ost);
    FftoolInputStream* ist = fftool_source_of(ost);
    const FftoolOptionValues& opts = fftool_options();
    AVCodecParameters* parDst = ost->st->codecpar;

    // The input's parameters go through a codec context so that codec
    // options given for the stream (-flags, -b, ...) still apply to a copy.
    platform::media::CodecContextPtr scratch(avcodec_alloc_context3(nullptr));
    FftoolCodecParametersPtr parSrc(avcodec_parameters_alloc());
    if (!scratch || !parSrc)
        return AVERROR(ENOMEM);
    int ret = avcodec_parameters_to_context(scratch.get(), ist->st->codecpar);
    if (ret >= 0)
        ret = av_opt_set_dict(scratch.get(), ost->encoderOpts.address());
    if (ret >= 0)
        ret = avcodec_parameters_from_context(parSrc.get(), scratch.get());
    if (ret < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Error setting up codec context options.\n");
        return ret;
    }

    // Keep the input's codec tag only where the output container agrees
    // with it or has no tag of its own for the codec.
    uint32_t codecTag = parDst->codec_tag;
    if (!codecTag) {
        unsigned int tagTmp = 0;
        const AVCodecTag* const* tags = of->ctx->oformat->codec_tag;
        if (!tags || av_codec_get_id(tags, parSrc->codec_tag) == parSrc->codec_id
            || !av_codec_get_tag2(tags, parSrc->codec_id, &tagTmp)) {
            codecTag = parSrc->codec_tag;
        }
    }
    ret = avcodec_parameters_copy(parDst, parSrc.get());
    if (ret < 0)
        return ret;
    parDst->codec_tag = codecTag;

    if (!ost->frameRate.num)
        ost->frameRate = ist->framerate;
    ost->st->avg_frame_rate = ost->frameRate;

    ret = avformat_transfer_internal_stream_timing_info(of->ctx->oformat, ost->st, ist->st,
                                                        static_cast<AVTimebaseSource>(opts.copytb));
    if (ret < 0)
        return ret;
    if (ost->st->time_base.num <= 0 || ost->st->time_base.den <= 0)
        ost->st->time_base = av_add_q(av_stream_get_codec_timebase(ost->st), AVRational{0, 1});
    if (ost->st->duration <= 0 && ist->st->duration > 0)
        ost->st->duration = av_rescale_q(ist->st->duration, ist->st->time_base, ost->st->time_base);

    ost->st->disposition = ist->st->disposition;

    for (int i = 0; i < ist->st->nb_side_data; ++i) {
        const AVPacketSideData& sd = ist->st->side_data[i];
        if (sd.type == AV_PKT_DATA_CPB_PROPERTIES)
            continue;
        uint8_t* dst = av_stream_new_side_data(ost->st, sd.type, sd.size);
        if (!dst)
            return AVERROR(ENOMEM);
        memcpy(dst, sd.data, sd.size);
    }

    switch (parDst->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        if (opts.vol != 256) {
            av_log(nullptr, AV_LOG_FATAL, "-acodec copy and -vol are incompatible (frames are not decoded)\n");
            fftool_exit(1);
        }
        if ((parDst->block_align == 1 || parDst->block_align == 1152 || parDst->block_align == 576)
            && parDst->codec_id == AV_CODEC_ID_MP3) {
            parDst->block_align = 0;
        }
        if (parDst->codec_id == AV_CODEC_ID_AC3)
            parDst->block_align = 0;
        break;
    case AVMEDIA_TYPE_VIDEO: {
        AVRational sar;
        if (ost->frameAspectRatio.num) {
            sar = av_mul_q(ost->frameAspectRatio, AVRational{parDst->height, parDst->width});
            av_log(nullptr, AV_LOG_WARNING, "Overriding aspect ratio with stream copy may produce invalid files\n");
        } else if (ist->st->sample_aspect_ratio.num) {
            sar = ist->st->sample_aspect_ratio;
        } else {
            sar = parSrc->sample_aspect_ratio;
        }
        ost->st->sample_aspect_ratio = parDst->sample_aspect_ratio = sar;
        ost->st->avg_frame_rate = ist->st->avg_frame_rate;
        ost->st->r_frame_rate = ist->st->r_frame_rate;
        break;
    }
    default:
        break;
    }
    ost->muxTimebase = ist->st->time_base;
    return 0;
}

int fftool_init_output_bsfs(FftoolOutputStream* ost)
{
    if (ost->bsfCtx.empty() && !ost->bsfNames.empty()) {
        // One list filter for the whole -bsf text: the library chains them.
        std::string description;
        for (size_t i = 0; i < ost->bsfNames.size(); ++i) {
            if (i)
                description += ',';
            description += ost->bsfNames[i];
            if (i < ost->bsfArgs.size() && !ost->bsfArgs[i].empty())
                description += '=' + ost->bsfArgs[i];
        }
        AVBSFContext* list = nullptr;
        const int ret = av_bsf_list_parse_str(description.c_str(), &list);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error parsing bitstream filter sequence '%s': %s\n", description.c_str(),
                   fftool_error_text(ret).c_str());
            return ret;
        }
        ost->bsfCtx.emplace_back(list);
    }
    if (ost->bsfCtx.empty())
        return 0;

    for (size_t i = 0; i < ost->bsfCtx.size(); ++i) {
        AVBSFContext* ctx = ost->bsfCtx[i].get();
        const AVCodecParameters* parIn = i ? ost->bsfCtx[i - 1]->par_out : ost->st->codecpar;
        int ret = avcodec_parameters_copy(ctx->par_in, parIn);
        if (ret < 0)
            return ret;
        ctx->time_base_in = i ? ost->bsfCtx[i - 1]->time_base_out : ost->muxTimebase;
        ret = av_bsf_init(ctx);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error initializing bitstream filter: %s\n", ctx->filter->name);
            return ret;
        }
    }
    return avcodec_parameters_copy(ost->st->codecpar, ost->bsfCtx.back()->par_out);
}

void fftool_do_streamcopy(FftoolInputStream* ist, FftoolOutputStream* ost, const AVPacket* pkt)
{
    FftoolOutputFile* of = fftool_output_file_of(ost);
    FftoolInputFile* f = fftool_run().inputFiles[ist->fileIndex].get();
    const FftoolOptionValues& opts = fftool_options();
    const int64_t startTime = of->startTime == AV_NOPTS_VALUE ? 0 : of->startTime;
    const int64_t ostStart = av_rescale_q(startTime, AV_TIME_BASE_Q, ost->muxTimebase);

    if (!pkt) {
        // End of input: drain the bitstream filters.
        fftool_output_packet(of, nullptr, ost, true);
        return;
    }

    // A copy starts at a key frame unless told otherwise.
    if (!ost->frameNumber && !(pkt->flags & AV_PKT_FLAG_KEY) && !ost->copyInitialNonkeyframes)
        return;

    if (!ost->frameNumber && ost->copyPriorStart == 0) {
        int64_t compStart = startTime;
        if (opts.copyts && f->startTime != AV_NOPTS_VALUE)
            compStart = std::max(startTime, f->startTime + f->tsOffset);
        if (pkt->pts == AV_NOPTS_VALUE ? ist->pts < compStart
                                       : pkt->pts < av_rescale_q(compStart, AV_TIME_BASE_Q, ist->st->time_base)) {
            return;
        }
    }

    if (of->recordingTime != INT64_MAX && ist->pts >= of->recordingTime + startTime) {
        fftool_close_output_stream(ost);
        return;
    }

    if (f->recordingTime != INT64_MAX) {
        int64_t inputStart = f->ctx->start_time == AV_NOPTS_VALUE ? 0 : f->ctx->start_time;
        if (f->startTime != AV_NOPTS_VALUE && opts.copyts)
            inputStart += f->startTime;
        if (ist->pts >= f->recordingTime + inputStart) {
            fftool_close_output_stream(ost);
            return;
        }
    }

    if (ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        ost->syncOpts++;

    AVPacket* opkt = fftool_mux::scratchPacket(0);
    if (av_packet_ref(opkt, pkt) < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Error copying packet.\n");
        fftool_exit(1);
    }
    opkt->pts = pkt->pts != AV_NOPTS_VALUE
                    ? av_rescale_q(pkt->pts, ist->st->time_base, ost->muxTimebase) - ostStart
                    : AV_NOPTS_VALUE;
    opkt->dts = pkt->dts == AV_NOPTS_VALUE ? av_rescale_q(ist->dts, AV_TIME_BASE_Q, ost->muxTimebase)
                                           : av_rescale_q(pkt->dts, ist->st->time_base, ost->muxTimebase);
    opkt->dts -= ostStart;

    if (ost->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && pkt->dts == AV_NOPTS_VALUE) {
        // Audio without timestamps: count on from the stream's own clock.
        opkt->dts = opkt->pts = av_rescale_q(ist->dts, AV_TIME_BASE_Q, ost->muxTimebase) - ostStart;
    }
    opkt->duration = av_rescale_q(pkt->duration, ist->st->time_base, ost->muxTimebase);
    opkt->time_base = ost->muxTimebase;

    fftool_output_packet(of, opkt, ost, false);
    av_packet_unref(opkt);
}
