// Encoders of the command tool: opening them from what their filter graphs
// produce, frame-rate conversion, audio and subtitle encoding, and draining
// them at the end of a run.

#include "engine/fftool/ffmpeg_transcode.h"

#include "engine/fftool/cmdutils.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavfilter/buffersink.h>
#include <libavutil/avstring.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
namespace fftool_encode {

// Constants of a -force_key_frames expression, in this order.
enum KeyFrameConstant { KfN, KfNForced, KfPrevForcedN, KfPrevForcedT, KfT };
const char* const keyFrameConstantNames[] = {"n", "n_forced", "prev_forced_n", "prev_forced_t", "t", nullptr};

AVPacket* encodedPacket()
{
    static platform::media::PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    // A run that ended in the middle of a packet may have left it filled.
    av_packet_unref(packet.get());
    return packet.get();
}

// Whether a flags option text turns a given flag on, read as the option of
// a real context: an evaluation that logs names its context, and a class
// alone has no context to name.
bool flagsTextSets(void* context, const char* option, const char* text, int flag)
{
    if (!context || !text)
        return false;
    const AVOption* o = av_opt_find(context, option, nullptr, 0, 0);
    int value = 0;
    return o && av_opt_eval_flags(context, o, text, &value) >= 0 && (value & flag);
}

void setEncoderTag(FftoolOutputFile* of, FftoolOutputStream* ost)
{
    if (av_dict_get(ost->st->metadata, "encoder", nullptr, 0))
        return;
    bool bitexact = (of->ctx->flags & AVFMT_FLAG_BITEXACT) != 0;
    if (const AVDictionaryEntry* e = av_dict_get(of->opts.get(), "fflags", nullptr, 0))
        bitexact = bitexact || flagsTextSets(of->ctx.get(), "fflags", e->value, AVFMT_FLAG_BITEXACT);
    if (const AVDictionaryEntry* e = av_dict_get(ost->encoderOpts.get(), "flags", nullptr, 0))
        bitexact = bitexact || flagsTextSets(ost->encCtx.get(), "flags", e->value, AV_CODEC_FLAG_BITEXACT);
    const std::string tag = std::string(bitexact ? "Lavc " : LIBAVCODEC_IDENT " ") + ost->enc->name;
    av_dict_set(&ost->st->metadata, "encoder", tag.c_str(), AV_DICT_DONT_OVERWRITE);
}

// -force_key_frames with a list of times ("chapters[+offset]" stands for
// the chapter starts), converted to the encoder's time base and sorted.
void parseForcedKeyFrames(FftoolOutputStream* ost, const FftoolOutputFile* of)
{
    AVCodecContext* enc = ost->encCtx.get();
    const std::string& text = ost->forcedKeyframes;
    ost->forcedKfPts.clear();
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(begin, end - begin);
        if (item.compare(0, 8, "chapters") == 0) {
            const AVFormatContext* avf = of->ctx.get();
            int64_t offset = item.size() > 8 ? fftool_parse_time_or_fail("force_key_frames", item.c_str() + 8, true) : 0;
            for (unsigned j = 0; j < avf->nb_chapters; ++j) {
                const AVChapter* c = avf->chapters[j];
                ost->forcedKfPts.push_back(av_rescale_q(c->start, c->time_base, enc->time_base)
                                           + av_rescale_q(offset, AV_TIME_BASE_Q, enc->time_base));
            }
        } else if (!item.empty()) {
            const int64_t t = fftool_parse_time_or_fail("force_key_frames", item.c_str(), true);
            ost->forcedKfPts.push_back(av_rescale_q(t, AV_TIME_BASE_Q, enc->time_base));
        }
        begin = end + 1;
    }
    std::sort(ost->forcedKfPts.begin(), ost->forcedKfPts.end());
    ost->forcedKfIndex = 0;
}

void setUpForcedKeyFrames(FftoolOutputStream* ost, const FftoolOutputFile* of)
{
    const std::string& text = ost->forcedKeyframes;
    if (text.empty())
        return;
    if (text.compare(0, 5, "expr:") == 0) {
        AVExpr* expression = nullptr;
        const int ret = av_expr_parse(&expression, text.c_str() + 5, keyFrameConstantNames, nullptr, nullptr, nullptr,
                                      nullptr, 0, nullptr);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Invalid force_key_frames expression '%s'\n", text.c_str() + 5);
            fftool_exit(1);
        }
        ost->forcedKeyframesPexpr.reset(expression);
        ost->forcedKeyframesExprConstValues[KfN] = 0;
        ost->forcedKeyframesExprConstValues[KfNForced] = 0;
        ost->forcedKeyframesExprConstValues[KfPrevForcedN] = NAN;
        ost->forcedKeyframesExprConstValues[KfPrevForcedT] = NAN;
    } else if (text.compare(0, 6, "source") != 0) {
        parseForcedKeyFrames(ost, of);
    }
}

bool keyFrameForced(FftoolOutputStream* ost, const AVFrame* picture)
{
    AVCodecContext* enc = ost->encCtx.get();
    if (ost->forcedKfIndex < static_cast<int>(ost->forcedKfPts.size())
        && picture->pts >= ost->forcedKfPts[ost->forcedKfIndex]) {
        ost->forcedKfIndex++;
        return true;
    }
    if (ost->forcedKeyframesPexpr) {
        auto& values = ost->forcedKeyframesExprConstValues;
        values[KfT] = picture->pts == AV_NOPTS_VALUE ? NAN : picture->pts * av_q2d(enc->time_base);
        const double result = av_expr_eval(ost->forcedKeyframesPexpr.get(), values.data(), nullptr);
        bool forced = false;
        if (result) {
            forced = true;
            values[KfPrevForcedN] = values[KfN];
            values[KfPrevForcedT] = values[KfT];
            values[KfNForced] += 1;
        }
        values[KfN] += 1;
        return forced;
    }
    return ost->forcedKeyframes.compare(0, 6, "source") == 0 && picture->key_frame == 1;
}

void writeVideoStats(FftoolOutputStream* ost, int frameSize)
{
    FftoolRunTables& run = fftool_run();
    const FftoolOptionValues& opts = fftool_options();
    if (!run.vstatsFile) {
        run.vstatsFile.reset(std::fopen(opts.vstats_filename.c_str(), "w"));
        if (!run.vstatsFile) {
            std::perror("fopen");
            fftool_exit(1);
        }
    }
    std::FILE* file = run.vstatsFile.get();
    const AVCodecContext* enc = ost->encCtx.get();
    std::fprintf(file, "frame= %5d q= %2.1f ", ost->frameNumber, ost->quality / static_cast<float>(FF_QP2LAMBDA));
    if (ost->error[0] >= 0 && (enc->flags & AV_CODEC_FLAG_PSNR)) {
        const double d = ost->error[0] / (enc->width * enc->height * 255.0 * 255.0);
        std::fprintf(file, "PSNR= %6.2f ", -10.0 * std::log10(d));
    }
    std::fprintf(file, "f_size= %6d ", frameSize);
    double time = ost->endPts == AV_NOPTS_VALUE ? 0 : ost->endPts * av_q2d(ost->st->time_base);
    if (time < 0.01)
        time = 0.01;
    const double bitrate = frameSize * 8 / av_q2d(enc->time_base) / 1000.0;
    const double average = static_cast<double>(ost->dataSize * 8) / time / 1000.0;
    std::fprintf(file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
                 static_cast<double>(ost->dataSize) / 1024, time, bitrate, average);
    std::fprintf(file, "type= %c\n", av_get_picture_type_char(static_cast<AVPictureType>(ost->pictType)));
}

// A first pass keeps what the encoder learnt for the second one.
void writePassLog(FftoolOutputStream* ost)
{
    const AVCodecContext* enc = ost->encCtx.get();
    if (ost->logfile && enc->stats_out)
        std::fputs(enc->stats_out, ost->logfile.get());
}

[[noreturn]] void encodingFailed(bool video)
{
    av_log(nullptr, AV_LOG_FATAL, video ? "Video encoding failed\n" : "Audio encoding failed (avcodec_encode_audio2)\n");
    fftool_exit(1);
}

// Sends one frame (null: the end) and muxes every packet that comes out.
void encodeAndWrite(FftoolOutputFile* of, FftoolOutputStream* ost, AVFrame* frame)
{
    AVCodecContext* enc = ost->encCtx.get();
    const bool video = enc->codec_type == AVMEDIA_TYPE_VIDEO;
    fftool_update_benchmark(nullptr);
    int ret = avcodec_send_frame(enc, frame);
    if (ret < 0 && !(ret == AVERROR_EOF && !frame))
        encodingFailed(video);
    for (;;) {
        AVPacket* pkt = encodedPacket();
        ret = avcodec_receive_packet(enc, pkt);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return;
        if (ret < 0)
            encodingFailed(video);
        fftool_update_benchmark("encode_%s %d.%d", video ? "video" : "audio", ost->fileIndex, ost->index);
        if (video && pkt->pts == AV_NOPTS_VALUE && !(enc->codec->capabilities & AV_CODEC_CAP_DELAY))
            pkt->pts = ost->syncOpts;
        writePassLog(ost);
        av_packet_rescale_ts(pkt, enc->time_base, ost->muxTimebase);
        const int size = pkt->size;
        fftool_output_packet(of, pkt, ost, false);
        av_packet_unref(pkt);
        if (video && !fftool_options().vstats_filename.empty() && size)
            writeVideoStats(ost, size);
    }
}

void doAudioOut(FftoolOutputFile* of, FftoolOutputStream* ost, AVFrame* frame)
{
    if (!fftool_check_recording_time(ost))
        return;
    if (frame->pts == AV_NOPTS_VALUE || fftool_options().async < 0)
        frame->pts = ost->syncOpts;
    ost->syncOpts = frame->pts + frame->nb_samples;
    ost->samplesEncoded += static_cast<uint64_t>(frame->nb_samples);
    ost->framesEncoded++;
    encodeAndWrite(of, ost, frame);
}

int chooseVideoSync(const FftoolOutputFile* of, const FftoolInputStream* ist)
{
    const FftoolOptionValues& opts = fftool_options();
    int method = opts.video_sync_method;
    if (method != FFTOOL_VSYNC_AUTO)
        return method;
    const AVOutputFormat* format = of->ctx->oformat;
    if (!std::strcmp(format->name, "avi")) {
        method = FFTOOL_VSYNC_VFR;
    } else if (format->flags & AVFMT_VARIABLE_FPS) {
        method = (format->flags & AVFMT_NOTIMESTAMPS) ? FFTOOL_VSYNC_PASSTHROUGH : FFTOOL_VSYNC_VFR;
    } else {
        method = FFTOOL_VSYNC_CFR;
    }
    if (ist && method == FFTOOL_VSYNC_CFR) {
        const FftoolInputFile* file = fftool_run().inputFiles[ist->fileIndex].get();
        if (file->ctx->nb_streams == 1 && file->inputTsOffset == 0)
            method = FFTOOL_VSYNC_VSCFR;
    }
    if (method == FFTOOL_VSYNC_CFR && opts.copyts)
        method = FFTOOL_VSYNC_VSCFR;
    return method;
}

// Frame-rate conversion: how many times the picture (and, before it, the
// previous one) goes to the encoder, by the output's sync method; then
// encoding. Null flushes with the usual repeat count of the last frames.
void doVideoOut(FftoolOutputFile* of, FftoolOutputStream* ost, AVFrame* next, double syncIpts)
{
    AVCodecContext* enc = ost->encCtx.get();
    FftoolInputStream* ist = fftool_source_of(ost);
    FftoolProcessState& state = fftool_state();
    const FftoolOptionValues& opts = fftool_options();

    double duration = 0;
    const AVRational frameRate = av_buffersink_get_frame_rate(ost->filter->filter);
    if (frameRate.num > 0 && frameRate.den > 0)
        duration = 1 / (av_q2d(frameRate) * av_q2d(enc->time_base));
    if (ist && ist->st->start_time != AV_NOPTS_VALUE && ost->frameRate.num)
        duration = std::min(duration, 1 / (av_q2d(ost->frameRate) * av_q2d(enc->time_base)));
    if (ost->filters.empty() && ost->filtersScript.empty() && next && ist) {
        const long frames = std::lrint(next->pkt_duration * av_q2d(ist->st->time_base) / av_q2d(enc->time_base));
        if (frames > 0)
            duration = static_cast<double>(frames);
    }

    int64_t nbFrames = 1;
    int64_t nb0Frames = 0;
    if (!next) {
        // Repeat counts of the last three frames: their middle value.
        std::array<int64_t, 3> last = ost->lastNb0Frames;
        std::sort(last.begin(), last.end());
        nb0Frames = nbFrames = last[1];
    } else {
        double delta0 = syncIpts - ost->syncOpts; // how far the input is ahead
        double delta = delta0 + duration;
        const int method = chooseVideoSync(of, ist);
        ost->isCfr = method == FFTOOL_VSYNC_CFR || method == FFTOOL_VSYNC_VSCFR;

        if (delta0 < 0 && delta > 0 && method != FFTOOL_VSYNC_PASSTHROUGH && method != FFTOOL_VSYNC_DROP) {
            if (delta0 < -0.6)
                av_log(nullptr, AV_LOG_WARNING, "Past duration %f too large\n", -delta0);
            else
                av_log(nullptr, AV_LOG_DEBUG, "Clipping frame in rate conversion by %f\n", -delta0);
            syncIpts = static_cast<double>(ost->syncOpts);
            duration += delta0;
            delta0 = 0;
        }

        switch (method) {
        case FFTOOL_VSYNC_VSCFR:
            if (ost->frameNumber == 0 && delta0 >= 0.5) {
                av_log(nullptr, AV_LOG_DEBUG, "Not duplicating %d initial frames\n",
                       static_cast<int>(std::lrint(delta0)));
                delta = duration;
                delta0 = 0;
                ost->syncOpts = std::llrint(syncIpts);
            }
            [[fallthrough]];
        case FFTOOL_VSYNC_CFR:
            if (opts.frame_drop_threshold && delta < opts.frame_drop_threshold && ost->frameNumber) {
                nbFrames = 0;
            } else if (delta < -1.1) {
                nbFrames = 0;
            } else if (delta > 1.1) {
                nbFrames = std::llrint(delta);
                if (delta0 > 1.1)
                    nb0Frames = std::llrint(delta0 - 0.6);
            }
            break;
        case FFTOOL_VSYNC_VFR:
            if (delta <= -0.6)
                nbFrames = 0;
            else if (delta > 0.6)
                ost->syncOpts = std::llrint(syncIpts);
            break;
        case FFTOOL_VSYNC_DROP:
        case FFTOOL_VSYNC_PASSTHROUGH:
            ost->syncOpts = std::llrint(syncIpts);
            break;
        default:
            break;
        }
    }

    nbFrames = std::min<int64_t>(nbFrames, ost->maxFrames - ost->frameNumber);
    nb0Frames = std::min(nb0Frames, nbFrames);
    ost->lastNb0Frames[2] = ost->lastNb0Frames[1];
    ost->lastNb0Frames[1] = ost->lastNb0Frames[0];
    ost->lastNb0Frames[0] = nb0Frames;

    if (nb0Frames == 0 && ost->lastDropped) {
        state.nbFramesDrop++;
        av_log(nullptr, AV_LOG_VERBOSE, "*** dropping frame %d from stream %d at ts %" PRId64 "\n", ost->frameNumber,
               ost->st->index, ost->lastFrame ? ost->lastFrame->pts : AV_NOPTS_VALUE);
    }
    const int64_t expected = (nb0Frames && ost->lastDropped) + (nbFrames > nb0Frames);
    if (nbFrames > expected) {
        if (nbFrames > opts.dts_error_threshold * 30) {
            av_log(nullptr, AV_LOG_ERROR, "%d frame duplication too large, skipping\n", static_cast<int>(nbFrames - 1));
            state.nbFramesDrop++;
            return;
        }
        state.nbFramesDup += static_cast<int>(nbFrames - expected);
        av_log(nullptr, AV_LOG_VERBOSE, "*** %d dup!\n", static_cast<int>(nbFrames - 1));
    }
    ost->lastDropped = nbFrames == nb0Frames && next;

    for (int64_t i = 0; i < nbFrames; ++i) {
        AVFrame* picture = (i < nb0Frames && ost->lastFrame && ost->lastFrame->buf[0]) ? ost->lastFrame.get() : next;
        if (!picture)
            return;
        picture->pts = ost->syncOpts;
        if (!fftool_check_recording_time(ost))
            return;
        picture->quality = enc->global_quality;
        picture->pict_type = AV_PICTURE_TYPE_NONE;
        if (keyFrameForced(ost, picture)) {
            picture->pict_type = AV_PICTURE_TYPE_I;
            av_log(nullptr, AV_LOG_DEBUG, "Forced keyframe at time %f\n", picture->pts * av_q2d(enc->time_base));
        }
        ost->framesEncoded++;
        encodeAndWrite(of, ost, picture);
        ost->syncOpts++;
        ost->frameNumber++;
    }

    // Keep the picture for duplication; the caller no longer needs it.
    if (!ost->lastFrame)
        ost->lastFrame.reset(av_frame_alloc());
    if (ost->lastFrame) {
        av_frame_unref(ost->lastFrame.get());
        if (next)
            av_frame_move_ref(ost->lastFrame.get(), next);
    }
}

} // namespace fftool_encode
} // namespace

int fftool_init_output_stream_encode(FftoolOutputStream* ost, std::string& error)
{
    FftoolOutputFile* of = fftool_output_file_of(ost);
    FftoolInputStream* ist = fftool_source_of(ost);
    AVCodecContext* enc = ost->encCtx.get();
    const AVCodec* codec = ost->enc;
    const FftoolOptionValues& opts = fftool_options();
    AVFilterContext* sink = ost->filter ? ost->filter->filter : nullptr;
    char text[512];

    if (!codec || !enc) {
        std::snprintf(text, sizeof text, "Encoder (codec %s) not found for output stream #%d:%d",
                      avcodec_get_name(ost->st->codecpar->codec_id), ost->fileIndex, ost->index);
        error = text;
        return AVERROR(EINVAL);
    }
    fftool_encode::setEncoderTag(of, ost);
    if (ist && ist->decCtx)
        enc->chroma_sample_location = ist->decCtx->chroma_sample_location;

    switch (enc->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
        if (!sink)
            return AVERROR(EINVAL);
        enc->sample_fmt = static_cast<AVSampleFormat>(av_buffersink_get_format(sink));
        enc->sample_rate = av_buffersink_get_sample_rate(sink);
        av_channel_layout_uninit(&enc->ch_layout);
        const int ret = av_buffersink_get_ch_layout(sink, &enc->ch_layout);
        if (ret < 0)
            return ret;
        enc->time_base = AVRational{1, enc->sample_rate};
        break;
    }
    case AVMEDIA_TYPE_VIDEO: {
        if (!sink)
            return AVERROR(EINVAL);
        if (!ost->frameRate.num)
            ost->frameRate = av_buffersink_get_frame_rate(sink);
        if (ist && !ost->frameRate.num)
            ost->frameRate = ist->framerate;
        if (ist && !ost->frameRate.num)
            ost->frameRate = ist->st->r_frame_rate;
        if (ist && !ost->frameRate.num) {
            ost->frameRate = AVRational{25, 1};
            av_log(nullptr, AV_LOG_WARNING,
                   "No information about the input framerate is available. Falling back to a default value of 25fps "
                   "for output stream #%d:%d. Use the -r option if you want a different framerate.\n",
                   ost->fileIndex, ost->index);
        }
        if (codec->supported_framerates && !ost->forceFps) {
            const int idx = av_find_nearest_q_idx(ost->frameRate, codec->supported_framerates);
            ost->frameRate = codec->supported_framerates[idx];
        }
        if (codec->id == AV_CODEC_ID_MPEG4) {
            av_reduce(&ost->frameRate.num, &ost->frameRate.den, ost->frameRate.num, ost->frameRate.den, 65535);
        }
        enc->time_base = av_inv_q(ost->frameRate);
        if (!(enc->time_base.num && enc->time_base.den))
            enc->time_base = av_buffersink_get_time_base(sink);
        enc->width = av_buffersink_get_w(sink);
        enc->height = av_buffersink_get_h(sink);
        enc->sample_aspect_ratio = ost->st->sample_aspect_ratio =
            ost->frameAspectRatio.num ? av_mul_q(ost->frameAspectRatio, AVRational{enc->height, enc->width})
                                      : av_buffersink_get_sample_aspect_ratio(sink);
        enc->pix_fmt = static_cast<AVPixelFormat>(av_buffersink_get_format(sink));
        if (opts.bits_per_raw_sample) {
            enc->bits_per_raw_sample = opts.bits_per_raw_sample;
        } else if (ist && ist->decCtx) {
            const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(enc->pix_fmt);
            if (desc)
                enc->bits_per_raw_sample = std::min(ist->decCtx->bits_per_raw_sample, desc->comp[0].depth);
        }
        ost->st->avg_frame_rate = ost->frameRate;
        if (ost->topFieldFirst >= 0)
            enc->field_order = ost->topFieldFirst ? AV_FIELD_TB : AV_FIELD_BT;
        fftool_encode::setUpForcedKeyFrames(ost, of);
        break;
    }
    case AVMEDIA_TYPE_SUBTITLE: {
        enc->time_base = AV_TIME_BASE_Q;
        if (ist && !enc->width) {
            enc->width = ist->st->codecpar->width;
            enc->height = ist->st->codecpar->height;
        }
        if (ist && ist->decCtx) {
            const AVCodecDescriptor* in = avcodec_descriptor_get(ist->decCtx->codec_id);
            const AVCodecDescriptor* out = avcodec_descriptor_get(enc->codec_id);
            const int kinds = AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB;
            const int inProps = in ? (in->props & kinds) : 0;
            const int outProps = out ? (out->props & kinds) : 0;
            if (inProps && outProps && (inProps ^ outProps)) {
                error = "Subtitle encoding currently only possible from text to text or bitmap to bitmap";
                return AVERROR_INVALIDDATA;
            }
            // The text encoders need the input's styles.
            if (ist->decCtx->subtitle_header && !enc->subtitle_header) {
                enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(ist->decCtx->subtitle_header_size + 1));
                if (!enc->subtitle_header)
                    return AVERROR(ENOMEM);
                std::memcpy(enc->subtitle_header, ist->decCtx->subtitle_header, ist->decCtx->subtitle_header_size);
                enc->subtitle_header_size = ist->decCtx->subtitle_header_size;
            }
        }
        break;
    }
    default:
        break;
    }

    // The library's defaults, as the published program uses them: all cores,
    // and 128 kbit/s for sound without a bit rate of its own.
    if (!av_dict_get(ost->encoderOpts.get(), "threads", nullptr, 0))
        av_dict_set(ost->encoderOpts.address(), "threads", "auto", 0);
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO && !enc->bit_rate
        && !av_dict_get(ost->encoderOpts.get(), "b", nullptr, 0)
        && !av_dict_get(ost->encoderOpts.get(), "ab", nullptr, 0)) {
        av_dict_set(ost->encoderOpts.address(), "b", "128000", 0);
    }

    // What the encoder's own threads log belongs to the run.
    enc->opaque = ost;
    fftool_adopt_run_log_context(enc);
    int ret = avcodec_open2(enc, codec, ost->encoderOpts.address());
    if (ret == AVERROR_EXPERIMENTAL) {
        av_log(nullptr, AV_LOG_FATAL,
               "The %s '%s' is experimental but experimental codecs are not enabled, add '-strict %d' if you want to "
               "use it.\n",
               "encoder", codec->name, FF_COMPLIANCE_EXPERIMENTAL);
        fftool_exit(1);
    }
    if (ret < 0) {
        std::snprintf(text, sizeof text,
                      "Error while opening encoder for output stream #%d:%d - maybe incorrect parameters such as "
                      "bit_rate, rate, width or height",
                      ost->fileIndex, ost->index);
        error = text;
        return ret;
    }
    if (sink && enc->codec_type == AVMEDIA_TYPE_AUDIO && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
        && enc->frame_size > 0) {
        av_buffersink_set_frame_size(sink, static_cast<unsigned>(enc->frame_size));
    }
    fftool_check_leftover_options(ost->encoderOpts.get());
    if (enc->bit_rate && enc->bit_rate < 1000 && enc->codec_id != AV_CODEC_ID_CODEC2) {
        av_log(nullptr, AV_LOG_WARNING,
               "The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s\n");
    }

    ret = avcodec_parameters_from_context(ost->st->codecpar, enc);
    if (ret < 0) {
        av_log(nullptr, AV_LOG_FATAL, "Error initializing the output stream codec context.\n");
        fftool_exit(1);
    }
    for (int i = 0; i < enc->nb_coded_side_data; ++i) {
        const AVPacketSideData& sd = enc->coded_side_data[i];
        uint8_t* dst = av_stream_new_side_data(ost->st, sd.type, sd.size);
        if (!dst)
            return AVERROR(ENOMEM);
        std::memcpy(dst, sd.data, sd.size);
    }
    if (ist) {
        // The input's side data, except a rotation the filters already applied.
        for (int i = 0; i < ist->st->nb_side_data; ++i) {
            const AVPacketSideData& sd = ist->st->side_data[i];
            if (sd.type == AV_PKT_DATA_CPB_PROPERTIES || (sd.type == AV_PKT_DATA_DISPLAYMATRIX && ist->autorotate))
                continue;
            if (av_stream_get_side_data(ost->st, sd.type, nullptr))
                continue;
            uint8_t* dst = av_stream_new_side_data(ost->st, sd.type, sd.size);
            if (!dst)
                return AVERROR(ENOMEM);
            std::memcpy(dst, sd.data, sd.size);
        }
    }

    ost->st->time_base = av_add_q(enc->time_base, AVRational{0, 1});
    if (ost->st->duration <= 0 && ist && ist->st->duration > 0)
        ost->st->duration = av_rescale_q(ist->st->duration, ist->st->time_base, ost->st->time_base);
    ost->muxTimebase = enc->time_base;
    ost->encTimebase = enc->time_base;
    ost->initialized = true;
    return 0;
}

int fftool_reap_filters(bool flush)
{
    FftoolRunTables& run = fftool_run();
    for (auto& holder : run.outputStreams) {
        FftoolOutputStream* ost = holder.get();
        if (!ost->filter || !ost->filter->filter || !ost->encCtx || !ost->initialized)
            continue;
        FftoolOutputFile* of = fftool_output_file_of(ost);
        AVCodecContext* enc = ost->encCtx.get();
        AVFilterContext* sink = ost->filter->filter;
        if (!ost->filteredFrame)
            ost->filteredFrame.reset(av_frame_alloc());
        AVFrame* frame = ost->filteredFrame.get();
        if (!frame)
            return AVERROR(ENOMEM);

        for (;;) {
            const int ret = av_buffersink_get_frame_flags(sink, frame, AV_BUFFERSINK_FLAG_NO_REQUEST);
            if (ret < 0) {
                if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
                    av_log(nullptr, AV_LOG_WARNING, "Error in av_buffersink_get_frame_flags(): %s\n",
                           fftool_error_text(ret).c_str());
                } else if (flush && ret == AVERROR_EOF && av_buffersink_get_type(sink) == AVMEDIA_TYPE_VIDEO) {
                    fftool_encode::doVideoOut(of, ost, nullptr, 0);
                }
                break;
            }
            if (ost->finished) {
                av_frame_unref(frame);
                continue;
            }
            double floatPts = AV_NOPTS_VALUE;
            if (frame->pts != AV_NOPTS_VALUE) {
                // Extra precision for the frame-rate conversion, which works
                // in fractions of the encoder's tick.
                const int64_t start = of->startTime == AV_NOPTS_VALUE ? 0 : of->startTime;
                const AVRational filterTb = av_buffersink_get_time_base(sink);
                AVRational tb = enc->time_base;
                const int extraBits = av_clip(29 - av_log2(static_cast<unsigned>(tb.den)), 0, 16);
                tb.den <<= extraBits;
                floatPts = static_cast<double>(av_rescale_q(frame->pts, filterTb, tb) - av_rescale_q(start, AV_TIME_BASE_Q, tb));
                floatPts /= static_cast<double>(1 << extraBits);
                floatPts += FFSIGN(floatPts) * 1.0 / (1 << 17);
                frame->pts = av_rescale_q(frame->pts, filterTb, enc->time_base)
                             - av_rescale_q(start, AV_TIME_BASE_Q, enc->time_base);
            }
            switch (av_buffersink_get_type(sink)) {
            case AVMEDIA_TYPE_VIDEO:
                if (!ost->frameAspectRatio.num)
                    enc->sample_aspect_ratio = frame->sample_aspect_ratio;
                fftool_encode::doVideoOut(of, ost, frame, floatPts);
                break;
            case AVMEDIA_TYPE_AUDIO:
                if (!(enc->codec->capabilities & AV_CODEC_CAP_PARAM_CHANGE)
                    && enc->ch_layout.nb_channels != frame->ch_layout.nb_channels) {
                    av_log(nullptr, AV_LOG_ERROR,
                           "Audio filter graph output is not normalized and encoder does not support parameter "
                           "changes\n");
                    break;
                }
                fftool_encode::doAudioOut(of, ost, frame);
                break;
            default:
                break;
            }
            av_frame_unref(frame);
        }
    }
    return 0;
}

void fftool_do_subtitle_out(FftoolOutputFile* of, FftoolOutputStream* ost, AVSubtitle* sub)
{
    if (sub->pts == AV_NOPTS_VALUE) {
        av_log(nullptr, AV_LOG_ERROR, "Subtitle packets must have a pts\n");
        if (fftool_options().xerror)
            fftool_exit(1);
        return;
    }
    AVCodecContext* enc = ost->encCtx.get();
    std::vector<uint8_t>& buffer = fftool_run().subtitleOut;
    if (buffer.empty())
        buffer.resize(1024 * 1024);

    // DVB subtitles go out twice: the picture, then an empty one that ends it.
    const int passes = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
    int64_t pts = sub->pts;
    if (of->startTime != AV_NOPTS_VALUE)
        pts -= of->startTime;
    for (int i = 0; i < passes; ++i) {
        const unsigned savedRects = sub->num_rects;
        ost->syncOpts = av_rescale_q(pts, AV_TIME_BASE_Q, enc->time_base);
        if (!fftool_check_recording_time(ost))
            return;
        sub->pts = pts + av_rescale_q(sub->start_display_time, AVRational{1, 1000}, AV_TIME_BASE_Q);
        sub->end_display_time -= sub->start_display_time;
        sub->start_display_time = 0;
        if (i == 1)
            sub->num_rects = 0;
        ost->framesEncoded++;
        const int size = avcodec_encode_subtitle(enc, buffer.data(), static_cast<int>(buffer.size()), sub);
        if (i == 1)
            sub->num_rects = savedRects;
        if (size < 0) {
            av_log(nullptr, AV_LOG_FATAL, "Subtitle encoding failed\n");
            fftool_exit(1);
        }
        AVPacket* pkt = fftool_encode::encodedPacket();
        if (av_new_packet(pkt, size) < 0)
            throw std::bad_alloc();
        std::memcpy(pkt->data, buffer.data(), static_cast<size_t>(size));
        pkt->pts = av_rescale_q(sub->pts, AV_TIME_BASE_Q, ost->muxTimebase);
        pkt->duration = av_rescale_q(sub->end_display_time, AVRational{1, 1000}, ost->muxTimebase);
        if (enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE) {
            // The muxer takes the picture's and the clearing packet's own times.
            pkt->pts += av_rescale_q(i == 0 ? sub->start_display_time : sub->end_display_time, AVRational{1, 1000},
                                     ost->muxTimebase);
        }
        pkt->dts = pkt->pts;
        fftool_output_packet(of, pkt, ost, false);
        av_packet_unref(pkt);
    }
}

void fftool_flush_encoders()
{
    FftoolRunTables& run = fftool_run();
    for (auto& holder : run.outputStreams) {
        FftoolOutputStream* ost = holder.get();
        AVCodecContext* enc = ost->encCtx.get();
        if (!ost->encodingNeeded || !enc || !ost->initialized)
            continue;
        if (enc->codec_type != AVMEDIA_TYPE_VIDEO && enc->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (enc->codec_type == AVMEDIA_TYPE_AUDIO && enc->frame_size <= 1
            && !(enc->codec->capabilities & AV_CODEC_CAP_DELAY)) {
            continue;
        }
        FftoolOutputFile* of = fftool_output_file_of(ost);
        const char* kind = enc->codec_type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
        int ret = avcodec_send_frame(enc, nullptr);
        for (;;) {
            AVPacket* pkt = fftool_encode::encodedPacket();
            if (ret >= 0 || ret == AVERROR_EOF)
                ret = avcodec_receive_packet(enc, pkt);
            if (ret < 0 && ret != AVERROR_EOF) {
                av_log(nullptr, AV_LOG_FATAL, "%s encoding failed: %s\n", kind, fftool_error_text(ret).c_str());
                fftool_exit(1);
            }
            fftool_update_benchmark("flush_%s %d.%d", kind, ost->fileIndex, ost->index);
            if (ret == AVERROR_EOF) {
                fftool_output_packet(of, nullptr, ost, true);
                break;
            }
            if (enc->codec_type == AVMEDIA_TYPE_VIDEO)
                fftool_encode::writePassLog(ost);
            if (ost->finished & FFTOOL_MUXER_FINISHED) {
                av_packet_unref(pkt);
                continue;
            }
            av_packet_rescale_ts(pkt, enc->time_base, ost->muxTimebase);
            const int size = pkt->size;
            fftool_output_packet(of, pkt, ost, false);
            av_packet_unref(pkt);
            if (enc->codec_type == AVMEDIA_TYPE_VIDEO && !fftool_options().vstats_filename.empty() && size)
                fftool_encode::writeVideoStats(ost, size);
        }
    }
}
