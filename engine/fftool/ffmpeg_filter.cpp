#include "engine/fftool/ffmpeg_filter.h"

#include "engine/fftool/cmdutils.h"
#include "engine/fftool/cmdutils_help.h"
#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_opt.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/avassert.h>
#include <libavutil/bprint.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

namespace {
namespace fftool_filter {

constexpr const char* kSourceName = "engine/fftool/ffmpeg_filter";

[[noreturn]] void assertionFailed(const char* what, int line)
{
    av_log(nullptr, AV_LOG_PANIC, "Assertion %s failed at %s:%d\n", what, kSourceName, line);
    std::abort();
}

std::string format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

std::string format(const char* fmt, ...)
{
    va_list vl;
    va_start(vl, fmt);
    std::string text = fftool_format_text(fmt, vl);
    va_end(vl);
    return text;
}

// "key=value:key=value" from a dictionary, as the graph's scaler and
// resampler option texts take it.
std::string dictionaryArguments(const AVDictionary* dict, const char* separator = ":")
{
    std::string args;
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX))) {
        if (!args.empty())
            args += separator;
        args += e->key;
        args += '=';
        args += e->value;
    }
    return args;
}

// Owns the lists avfilter_graph_parse2 hands back.
struct InOutList
{
    AVFilterInOut* head = nullptr;
    InOutList() = default;
    ~InOutList() { avfilter_inout_free(&head); }
    InOutList(const InOutList&) = delete;
    InOutList& operator=(const InOutList&) = delete;
    int count() const
    {
        int n = 0;
        for (const AVFilterInOut* cur = head; cur; cur = cur->next)
            ++n;
        return n;
    }
};

AVMediaType padType(const AVFilterInOut* inout, bool input)
{
    return avfilter_pad_get_type(input ? inout->filter_ctx->input_pads : inout->filter_ctx->output_pads,
                                 inout->pad_idx);
}

// A pad's name in messages: the filter's kind, with the pad's own name when
// that filter has more than one pad on that side.
std::string describeFilterLink(const AVFilterInOut* inout, bool input)
{
    const AVFilterContext* ctx = inout->filter_ctx;
    std::string name = ctx->filter->name;
    const unsigned pads = input ? ctx->nb_inputs : ctx->nb_outputs;
    if (pads > 1) {
        name += ':';
        name += avfilter_pad_get_name(input ? ctx->input_pads : ctx->output_pads, inout->pad_idx);
    }
    return name;
}

int createFilter(AVFilterContext** out, AVFilterGraph* graph, const char* filterName, const std::string& instanceName,
                 const char* args)
{
    const AVFilter* filter = avfilter_get_by_name(filterName);
    if (!filter)
        return AVERROR_FILTER_NOT_FOUND;
    return avfilter_graph_create_filter(out, filter, instanceName.c_str(), args, nullptr, graph);
}

// Appends a filter with an instance name of its own and makes it the chain's end.
int appendFilter(AVFilterContext** lastFilter, int* padIdx, const char* filterName, const std::string& instanceName,
                 const std::string& args)
{
    AVFilterContext* filter = nullptr;
    int ret = createFilter(&filter, (*lastFilter)->graph, filterName, instanceName,
                           args.empty() ? nullptr : args.c_str());
    if (ret < 0)
        return ret;
    ret = avfilter_link(*lastFilter, unsigned(*padIdx), filter, 0);
    if (ret < 0)
        return ret;
    *lastFilter = filter;
    *padIdx = 0;
    return 0;
}

FftoolInputFile& inputFileOf(const FftoolInputStream* ist)
{
    return *fftool_run().inputFiles.at(size_t(ist->fileIndex));
}

// ---- complex graph inputs ---------------------------------------------------

void bindComplexInput(FftoolFilterGraph* fg, AVFilterInOut* in)
{
    FftoolRunTables& run = fftool_run();
    const AVMediaType type = padType(in, true);
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) {
        av_log(nullptr, AV_LOG_FATAL, "Only video and audio filters supported currently.\n");
        fftool_exit(1);
    }

    FftoolInputStream* ist = nullptr;
    if (in->name) {
        char* p = nullptr;
        const long fileIndex = std::strtol(in->name, &p, 0);
        if (fileIndex < 0 || size_t(fileIndex) >= run.inputFiles.size()) {
            av_log(nullptr, AV_LOG_FATAL, "Invalid file index %d in filtergraph description %s.\n", int(fileIndex),
                   fg->graphDesc.c_str());
            fftool_exit(1);
        }
        const char* specifier = *p == ':' ? p + 1 : p;
        FftoolInputFile& file = *run.inputFiles[size_t(fileIndex)];
        AVFormatContext* s = file.ctx.get();
        for (unsigned i = 0; i < s->nb_streams; ++i) {
            const AVMediaType streamType = s->streams[i]->codecpar->codec_type;
            if (streamType != type && !(streamType == AVMEDIA_TYPE_SUBTITLE && type == AVMEDIA_TYPE_VIDEO))
                continue;
            if (fftool_check_stream_specifier(s, s->streams[i], specifier) == 1) {
                ist = run.inputStreams.at(size_t(file.istIndex) + i).get();
                break;
            }
        }
        if (!ist) {
            av_log(nullptr, AV_LOG_FATAL, "Stream specifier '%s' in filtergraph description %s matches no streams.\n",
                   specifier, fg->graphDesc.c_str());
            fftool_exit(1);
        }
    } else {
        // The first stream of that kind that nothing else takes yet.
        for (const auto& candidate : run.inputStreams) {
            if (candidate->st->codecpar->codec_type == type && candidate->discard) {
                ist = candidate.get();
                break;
            }
        }
        if (!ist) {
            av_log(nullptr, AV_LOG_FATAL, "Cannot find a matching stream for unlabeled input pad %d on filter %s\n",
                   in->pad_idx, in->filter_ctx->name);
            fftool_exit(1);
        }
    }
    if (!ist)
        assertionFailed("ist", __LINE__);

    ist->discard = false;
    ist->decodingNeeded |= FFTOOL_DECODING_FOR_FILTER;
    ist->st->discard = AVDISCARD_NONE;

    auto ifilter = std::make_unique<FftoolInputFilter>();
    ifilter->ist = ist;
    ifilter->graph = fg;
    ifilter->type = ist->st->codecpar->codec_type;
    ifilter->name = describeFilterLink(in, true);
    ist->filters.push_back(ifilter.get());
    fg->inputs.push_back(std::move(ifilter));
}

// ---- source chains ----------------------------------------------------------

// Subtitles drawn into a video graph need a canvas: the decoder's size, else
// the largest video of the same file, else at least PAL size.
void prepareSubtitleCanvas(FftoolInputStream* ist)
{
    AVCodecContext* dec = ist->decCtx.get();
    int w = dec->width;
    int h = dec->height;
    if (!(w && h)) {
        AVFormatContext* s = inputFileOf(ist).ctx.get();
        for (unsigned i = 0; i < s->nb_streams; ++i) {
            const AVCodecParameters* par = s->streams[i]->codecpar;
            if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
                w = std::max(w, par->width);
                h = std::max(h, par->height);
            }
        }
        if (!(w && h)) {
            w = std::max(w, 720);
            h = std::max(h, 576);
        }
        av_log(dec, AV_LOG_INFO, "sub2video: using %dx%d canvas\n", w, h);
    }
    ist->sub2video.w = dec->width = w;
    ist->sub2video.h = dec->height = h;
    ist->sub2video.lastPts = AV_NOPTS_VALUE;
    if (!ist->sub2video.frame) {
        ist->sub2video.frame.reset(av_frame_alloc());
        if (!ist->sub2video.frame)
            fftool_exit(1);
    }
}

int configureInputVideo(FftoolFilterGraph* fg, FftoolInputFilter* ifilter, AVFilterInOut* in)
{
    FftoolInputStream* ist = ifilter->ist;
    FftoolInputFile& file = inputFileOf(ist);
    AVCodecContext* dec = ist->decCtx.get();
    const int fileIndex = ist->fileIndex;
    const int streamIndex = ist->st->index;

    if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        av_log(nullptr, AV_LOG_ERROR, "Cannot connect video filter to audio input\n");
        return AVERROR(EINVAL);
    }
    const bool subtitle = ist->st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
    if (subtitle)
        prepareSubtitleCanvas(ist);

    AVRational sar = ist->st->sample_aspect_ratio.num ? ist->st->sample_aspect_ratio : dec->sample_aspect_ratio;
    if (!sar.den)
        sar = AVRational{0, 1};
    const AVRational frameRate =
        ist->framerate.num ? ist->framerate : av_guess_frame_rate(file.ctx.get(), ist->st, nullptr);
    const AVRational timeBase = ist->framerate.num ? av_inv_q(ist->framerate) : ist->st->time_base;

    // Before the first frame the decoder's parameters stand for the decoded ones.
    int width = ist->resampleWidth ? ist->resampleWidth : dec->width;
    int height = ist->resampleHeight ? ist->resampleHeight : dec->height;
    int pixFmt = ist->resamplePixFmt != AV_PIX_FMT_NONE ? ist->resamplePixFmt : dec->pix_fmt;
    if (subtitle) {
        width = ist->sub2video.w;
        height = ist->sub2video.h;
        pixFmt = AV_PIX_FMT_RGB32;
    } else if (ist->hwaccelRetrievedPixFmt != AV_PIX_FMT_NONE) {
        pixFmt = ist->hwaccelRetrievedPixFmt;
    }

    // FFmpeg 5.1's buffer source ignores scaler flags (and warns about them),
    // so none are passed.
    std::string args = format("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", width, height,
                              pixFmt, timeBase.num, timeBase.den, sar.num, sar.den);
    if (frameRate.num && frameRate.den)
        args += format(":frame_rate=%d/%d", frameRate.num, frameRate.den);

    int ret = createFilter(&ifilter->filter, fg->graph.get(), "buffer",
                           format("graph %d input from stream %d:%d", fg->index, fileIndex, streamIndex), args.c_str());
    if (ret < 0)
        return ret;

    AVFilterContext* last = ifilter->filter;
    int pad = 0;

    if (ist->autorotate) {
        const double theta = fftool_get_rotation(ist->st);
        if (std::fabs(theta - 90) < 1.0) {
            ret = fftool_insert_filter(&last, &pad, "transpose", "clock");
        } else if (std::fabs(theta - 180) < 1.0) {
            ret = fftool_insert_filter(&last, &pad, "hflip", nullptr);
            if (ret >= 0)
                ret = fftool_insert_filter(&last, &pad, "vflip", nullptr);
        } else if (std::fabs(theta - 270) < 1.0) {
            ret = fftool_insert_filter(&last, &pad, "transpose", "cclock");
        } else if (std::fabs(theta) > 1.0) {
            ret = fftool_insert_filter(&last, &pad, "rotate", format("%f*PI/180", theta).c_str());
        }
        if (ret < 0)
            return ret;
    }

    if (ist->framerate.num) {
        ret = appendFilter(&last, &pad, "setpts",
                           format("force CFR for input from stream %d:%d", fileIndex, streamIndex), "N");
        if (ret < 0)
            return ret;
    }

    if (fftool_options().deinterlace) {
        ret = appendFilter(&last, &pad, "yadif", format("deinterlace input from stream %d:%d", fileIndex, streamIndex),
                           "");
        if (ret < 0)
            return ret;
    }

    ret = fftool_insert_trim(fftool_input_trim_start(file), file.recordingTime, &last, &pad,
                             format("trim for input stream %d:%d", fileIndex, streamIndex).c_str());
    if (ret < 0)
        return ret;

    return avfilter_link(last, unsigned(pad), in->filter_ctx, unsigned(in->pad_idx));
}

int configureInputAudio(FftoolFilterGraph* fg, FftoolInputFilter* ifilter, AVFilterInOut* in)
{
    FftoolInputStream* ist = ifilter->ist;
    FftoolInputFile& file = inputFileOf(ist);
    AVCodecContext* dec = ist->decCtx.get();
    const int fileIndex = ist->fileIndex;
    const int streamIndex = ist->st->index;
    const FftoolOptionValues& opts = fftool_options();

    if (ist->st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        av_log(nullptr, AV_LOG_ERROR, "Cannot connect audio filter to non audio input\n");
        return AVERROR(EINVAL);
    }

    const int sampleRate = ist->resampleSampleRate ? ist->resampleSampleRate : dec->sample_rate;
    const int sampleFmt = ist->resampleSampleFmt != AV_SAMPLE_FMT_NONE ? ist->resampleSampleFmt : dec->sample_fmt;
    const AVChannelLayout& layout =
        ist->resampleChLayout.layout.nb_channels ? ist->resampleChLayout.layout : dec->ch_layout;

    const char* sampleFmtName = av_get_sample_fmt_name(AVSampleFormat(sampleFmt));
    std::string args = format("time_base=%d/%d:sample_rate=%d:sample_fmt=%s", 1, sampleRate, sampleRate,
                              sampleFmtName ? sampleFmtName : "none");
    args += fftool_channel_layout_argument(layout);

    int ret = createFilter(&ifilter->filter, fg->graph.get(), "abuffer",
                           format("graph %d input from stream %d:%d", fg->index, fileIndex, streamIndex), args.c_str());
    if (ret < 0)
        return ret;

    AVFilterContext* last = ifilter->filter;
    int pad = 0;

    if (opts.async > 0) {
        std::string resample = format("async=%d", opts.async);
        if (opts.adrift_threshold != 0.1f)
            resample += format(":min_hard_comp=%f", double(opts.adrift_threshold));
        // Only the first configuration anchors the stream at zero; a rebuilt
        // graph continues from where the sound already is.
        if (!fg->reconfiguration)
            resample += ":first_pts=0";
        ret = appendFilter(&last, &pad, "aresample",
                           format("graph %d %s for input stream %d:%d", fg->index, "aresample", fileIndex, streamIndex),
                           resample);
        if (ret < 0)
            return ret;
        av_log(nullptr, AV_LOG_INFO, "-async is forwarded to lavfi similarly to -af aresample=%s.\n", resample.c_str());
    }

    if (opts.vol != 256) {
        av_log(nullptr, AV_LOG_WARNING, "-vol has been deprecated. Use the volume audio filter instead.\n");
        const std::string volume = format("%f", opts.vol / 256.0);
        ret = appendFilter(&last, &pad, "volume",
                           format("graph %d %s for input stream %d:%d", fg->index, "volume", fileIndex, streamIndex),
                           volume);
        if (ret < 0)
            return ret;
        av_log(nullptr, AV_LOG_INFO, "-vol is forwarded to lavfi similarly to -af volume=%s.\n", volume.c_str());
    }

    ret = fftool_insert_trim(fftool_input_trim_start(file), file.recordingTime, &last, &pad,
                             format("trim for input stream %d:%d", fileIndex, streamIndex).c_str());
    if (ret < 0)
        return ret;

    return avfilter_link(last, unsigned(pad), in->filter_ctx, unsigned(in->pad_idx));
}

int configureInput(FftoolFilterGraph* fg, FftoolInputFilter* ifilter, AVFilterInOut* in)
{
    if (!ifilter->ist->dec) {
        av_log(nullptr, AV_LOG_ERROR, "No decoder for stream #%d:%d, filtering impossible\n", ifilter->ist->fileIndex,
               ifilter->ist->st->index);
        return AVERROR_DECODER_NOT_FOUND;
    }
    ifilter->name = describeFilterLink(in, true);
    switch (padType(in, true)) {
    case AVMEDIA_TYPE_VIDEO: return configureInputVideo(fg, ifilter, in);
    case AVMEDIA_TYPE_AUDIO: return configureInputAudio(fg, ifilter, in);
    default: assertionFailed("0", __LINE__);
    }
}

// ---- sink chains ------------------------------------------------------------

// Encoders whose formats the tool lists itself when strictness allows the
// non-standard ones.
const AVPixelFormat* strictPixelFormatList(const AVCodecContext* encCtx, const AVCodec* codec)
{
    static const AVPixelFormat mjpeg[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                          AV_PIX_FMT_YUV420P,  AV_PIX_FMT_YUV422P,  AV_PIX_FMT_YUV444P,
                                          AV_PIX_FMT_NONE};
    static const AVPixelFormat ljpeg[] = {AV_PIX_FMT_BGR24,    AV_PIX_FMT_BGRA,     AV_PIX_FMT_BGR0,
                                          AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUVJ422P,
                                          AV_PIX_FMT_YUV420P,  AV_PIX_FMT_YUV444P,  AV_PIX_FMT_YUV422P,
                                          AV_PIX_FMT_NONE};
    if (encCtx && encCtx->strict_std_compliance <= FF_COMPLIANCE_UNOFFICIAL) {
        if (codec->id == AV_CODEC_ID_MJPEG)
            return mjpeg;
        if (codec->id == AV_CODEC_ID_LJPEG)
            return ljpeg;
    }
    return codec->pix_fmts;
}

std::string pixelFormatsFor(FftoolOutputStream* ost, AVFilterGraph* graph)
{
    AVCodecContext* enc = ost->encCtx.get();
    if (const AVDictionaryEntry* strict = av_dict_get(ost->encoderOpts.get(), "strict", nullptr, 0))
        av_opt_set(enc, "strict", strict->value, 0);

    if (ost->keepPixFmt) {
        avfilter_graph_set_auto_convert(graph, AVFILTER_AUTO_CONVERT_NONE);
        return enc->pix_fmt == AV_PIX_FMT_NONE ? std::string() : av_get_pix_fmt_name(enc->pix_fmt);
    }
    if (enc->pix_fmt != AV_PIX_FMT_NONE)
        return av_get_pix_fmt_name(fftool_choose_pixel_format(enc, ost->enc, enc->pix_fmt));
    if (ost->enc && ost->enc->pix_fmts) {
        std::string list;
        for (const AVPixelFormat* p = strictPixelFormatList(enc, ost->enc); *p != AV_PIX_FMT_NONE; ++p) {
            if (!list.empty())
                list += '|';
            list += av_get_pix_fmt_name(*p);
        }
        return list;
    }
    return {};
}

int configureOutputVideo(FftoolFilterGraph* fg, FftoolOutputFilter* ofilter, AVFilterInOut* out)
{
    FftoolOutputStream* ost = ofilter->ost;
    FftoolOutputFile& of = *fftool_run().outputFiles.at(size_t(ost->fileIndex));
    AVFilterGraph* graph = fg->graph.get();
    const int fileIndex = ost->fileIndex;
    const int index = ost->index;

    int ret = createFilter(&ofilter->filter, graph, "buffersink", format("output stream %d:%d", fileIndex, index),
                           nullptr);
    if (ret < 0)
        return ret;

    AVFilterContext* last = out->filter_ctx;
    int pad = out->pad_idx;
    AVCodecContext* enc = ost->encCtx.get();

    if (enc->width || enc->height) {
        std::string args = format("%d:%d", enc->width, enc->height);
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(ost->swsDict.get(), "", e, AV_DICT_IGNORE_SUFFIX)))
            args += format(":%s=%s", e->key, e->value);
        ret = appendFilter(&last, &pad, "scale", format("scaler for output stream %d:%d", fileIndex, index), args);
        if (ret < 0)
            return ret;
    }

    const std::string formats = pixelFormatsFor(ost, graph);
    if (!formats.empty()) {
        ret = appendFilter(&last, &pad, "format", "format", formats);
        if (ret < 0)
            return ret;
    }

    ret = fftool_insert_trim(of.startTime, of.recordingTime, &last, &pad,
                             format("trim for output stream %d:%d", fileIndex, index).c_str());
    if (ret < 0)
        return ret;

    return avfilter_link(last, unsigned(pad), ofilter->filter, 0);
}

template<typename T, typename End, typename Text>
std::string joinList(const T* list, End atEnd, Text text)
{
    std::string joined;
    for (const T* p = list; p && !atEnd(*p); ++p) {
        if (!joined.empty())
            joined += '|';
        joined += text(*p);
    }
    return joined;
}

std::string layoutText(const AVChannelLayout& layout)
{
    if (layout.order == AV_CHANNEL_ORDER_NATIVE)
        return format("0x%llx", static_cast<unsigned long long>(layout.u.mask));
    char text[128];
    if (av_channel_layout_describe(&layout, text, sizeof text) < 0)
        return {};
    return text;
}

bool outputHasVideo(const FftoolOutputFile& of)
{
    const AVFormatContext* oc = of.ctx.get();
    for (unsigned i = 0; oc && i < oc->nb_streams; ++i) {
        if (oc->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return true;
    }
    return false;
}

int configureOutputAudio(FftoolFilterGraph* fg, FftoolOutputFilter* ofilter, AVFilterInOut* out)
{
    FftoolOutputStream* ost = ofilter->ost;
    FftoolOutputFile& of = *fftool_run().outputFiles.at(size_t(ost->fileIndex));
    AVFilterGraph* graph = fg->graph.get();
    AVCodecContext* enc = ost->encCtx.get();
    const int fileIndex = ost->fileIndex;
    const int index = ost->index;

    int ret = createFilter(&ofilter->filter, graph, "abuffersink", format("output stream %d:%d", fileIndex, index),
                           nullptr);
    if (ret < 0)
        return ret;
    ret = av_opt_set_int(ofilter->filter, "all_channel_counts", 1, AV_OPT_SEARCH_CHILDREN);
    if (ret < 0)
        return ret;

    AVFilterContext* last = out->filter_ctx;
    int pad = out->pad_idx;

    if (!ost->audioChannelsMap.empty()) {
        AVChannelLayout mapped{};
        av_channel_layout_default(&mapped, int(ost->audioChannelsMap.size()));
        std::string pan = format("0x%llx", static_cast<unsigned long long>(mapped.u.mask));
        av_channel_layout_uninit(&mapped);
        for (size_t i = 0; i < ost->audioChannelsMap.size(); ++i) {
            if (ost->audioChannelsMap[i] != -1)
                pan += format("|c%d=c%d", int(i), ost->audioChannelsMap[i]);
        }
        ret = appendFilter(&last, &pad, "pan", "pan", pan);
        if (ret < 0)
            return ret;
        av_log(nullptr, AV_LOG_INFO, "-map_channel is forwarded to lavfi similarly to -af pan=%s.\n", pan.c_str());
    }

    if (enc->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && enc->ch_layout.nb_channels > 0) {
        const int channels = enc->ch_layout.nb_channels;
        av_channel_layout_uninit(&enc->ch_layout);
        av_channel_layout_default(&enc->ch_layout, channels);
    }

    const AVCodec* codec = ost->enc;
    std::string sampleFmts;
    if (enc->sample_fmt != AV_SAMPLE_FMT_NONE)
        sampleFmts = av_get_sample_fmt_name(enc->sample_fmt);
    else if (codec)
        sampleFmts = joinList(
            codec->sample_fmts, [](AVSampleFormat f) { return f == AV_SAMPLE_FMT_NONE; },
            [](AVSampleFormat f) { return std::string(av_get_sample_fmt_name(f)); });
    std::string sampleRates;
    if (enc->sample_rate)
        sampleRates = format("%d", enc->sample_rate);
    else if (codec)
        sampleRates = joinList(
            codec->supported_samplerates, [](int r) { return r == 0; }, [](int r) { return format("%d", r); });
    std::string layouts;
    if (enc->ch_layout.nb_channels)
        layouts = layoutText(enc->ch_layout);
    else if (codec)
        layouts = joinList(
            codec->ch_layouts, [](const AVChannelLayout& l) { return l.nb_channels == 0; },
            [](const AVChannelLayout& l) { return layoutText(l); });

    if (!sampleFmts.empty() || !sampleRates.empty() || !layouts.empty()) {
        std::string args;
        if (!sampleFmts.empty())
            args += "sample_fmts=" + sampleFmts + ":";
        if (!sampleRates.empty())
            args += "sample_rates=" + sampleRates + ":";
        if (!layouts.empty())
            args += "channel_layouts=" + layouts + ":";
        ret = appendFilter(&last, &pad, "aformat", format("audio format for output stream %d:%d", fileIndex, index),
                           args);
        if (ret < 0)
            return ret;
    }

    if (!ost->apad.empty() && of.shortest && outputHasVideo(of)) {
        ret = appendFilter(&last, &pad, "apad", "apad", ost->apad);
        if (ret < 0)
            return ret;
        av_log(nullptr, AV_LOG_INFO, "-apad is forwarded to lavfi similarly to -af apad=%s.\n", ost->apad.c_str());
    }

    ret = fftool_insert_trim(of.startTime, of.recordingTime, &last, &pad,
                             format("trim for output stream %d:%d", fileIndex, index).c_str());
    if (ret < 0)
        return ret;

    return avfilter_link(last, unsigned(pad), ofilter->filter, 0);
}

int configureOutput(FftoolFilterGraph* fg, FftoolOutputFilter* ofilter, AVFilterInOut* out)
{
    ofilter->name = describeFilterLink(out, false);
    if (!ofilter->ost) {
        av_log(nullptr, AV_LOG_FATAL, "Filter %s has a unconnected output\n", ofilter->name.c_str());
        fftool_exit(1);
    }
    switch (padType(out, false)) {
    case AVMEDIA_TYPE_VIDEO: return configureOutputVideo(fg, ofilter, out);
    case AVMEDIA_TYPE_AUDIO: return configureOutputAudio(fg, ofilter, out);
    default: assertionFailed("0", __LINE__);
    }
}

const char* arityText(int count)
{
    return count == 0 ? "0" : count == 1 ? "1" : ">1";
}

} // namespace fftool_filter
} // namespace

int64_t fftool_input_trim_start(const FftoolInputFile& file)
{
    if (file.startTime == AV_NOPTS_VALUE || !file.accurateSeek)
        return AV_NOPTS_VALUE;
    const FftoolOptionValues& opts = fftool_options();
    if (!opts.copyts)
        return 0;
    int64_t start = file.startTime;
    if (!opts.start_at_zero && file.ctx && file.ctx->start_time != AV_NOPTS_VALUE)
        start += file.ctx->start_time;
    return start;
}

std::string fftool_channel_layout_argument(const AVChannelLayout& layout)
{
    if (layout.order == AV_CHANNEL_ORDER_NATIVE)
        return fftool_filter::format(":channel_layout=0x%llx", static_cast<unsigned long long>(layout.u.mask));
    if (layout.order == AV_CHANNEL_ORDER_CUSTOM || layout.order == AV_CHANNEL_ORDER_AMBISONIC) {
        char text[256];
        if (av_channel_layout_describe(&layout, text, sizeof text) >= 0)
            return std::string(":channel_layout=") + text;
    }
    return fftool_filter::format(":channels=%d", layout.nb_channels);
}

int fftool_init_complex_filter_graph(FftoolFilterGraph* fg)
{
    // A scratch graph tells which pads the description leaves unconnected.
    FftoolFilterGraphPtr scratch(avfilter_graph_alloc());
    if (!scratch)
        return AVERROR(ENOMEM);
    fftool_filter::InOutList inputs;
    fftool_filter::InOutList outputs;
    const int ret = avfilter_graph_parse2(scratch.get(), fg->graphDesc.c_str(), &inputs.head, &outputs.head);
    if (ret < 0)
        return ret;

    for (AVFilterInOut* cur = inputs.head; cur; cur = cur->next)
        fftool_filter::bindComplexInput(fg, cur);

    while (AVFilterInOut* cur = outputs.head) {
        outputs.head = cur->next;
        cur->next = nullptr;
        FftoolFilterInOutPtr held(cur);
        auto ofilter = std::make_unique<FftoolOutputFilter>();
        ofilter->graph = fg;
        ofilter->type = fftool_filter::padType(cur, false);
        ofilter->name = fftool_filter::describeFilterLink(cur, false);
        // The scratch graph goes away below: only the label stays meaningful.
        held->filter_ctx = nullptr;
        ofilter->outTmp = std::move(held);
        fg->outputs.push_back(std::move(ofilter));
    }
    return 0;
}

FftoolFilterGraph* fftool_init_simple_filter_graph(FftoolInputStream* ist, FftoolOutputStream* ost)
{
    FftoolRunTables& run = fftool_run();
    auto fg = std::make_unique<FftoolFilterGraph>();
    fg->index = int(run.filterGraphs.size());

    auto ofilter = std::make_unique<FftoolOutputFilter>();
    ofilter->ost = ost;
    ofilter->graph = fg.get();
    ofilter->type = ost->st ? ost->st->codecpar->codec_type : ost->encCtx->codec_type;
    ost->filter = ofilter.get();
    fg->outputs.push_back(std::move(ofilter));

    auto ifilter = std::make_unique<FftoolInputFilter>();
    ifilter->ist = ist;
    ifilter->graph = fg.get();
    ifilter->type = ist->st->codecpar->codec_type;
    ist->filters.push_back(ifilter.get());
    fg->inputs.push_back(std::move(ifilter));

    run.filterGraphs.push_back(std::move(fg));
    return run.filterGraphs.back().get();
}

int fftool_configure_filter_graph(FftoolFilterGraph* fg)
{
    const bool simple = fg->graphDesc.empty();
    // Sinks and sources of the old graph go with it.
    for (auto& ifilter : fg->inputs)
        ifilter->filter = nullptr;
    for (auto& ofilter : fg->outputs)
        ofilter->filter = nullptr;
    fg->graph.reset(avfilter_graph_alloc());
    if (!fg->graph)
        return AVERROR(ENOMEM);
    AVFilterGraph* graph = fg->graph.get();

    std::string description = fg->graphDesc;
    if (simple) {
        if (fg->outputs.empty() || !fg->outputs[0]->ost)
            return AVERROR(EINVAL);
        FftoolOutputStream* ost = fg->outputs[0]->ost;
        description = ost->avfilter;
        if (description.empty())
            description = fg->outputs[0]->type == AVMEDIA_TYPE_AUDIO ? "anull" : "null";

        const std::string scaler = fftool_filter::dictionaryArguments(ost->swsDict.get());
        if (!scaler.empty())
            graph->scale_sws_opts = av_strdup(scaler.c_str());
        const std::string resampler = fftool_filter::dictionaryArguments(ost->swrOpts.get());
        if (!resampler.empty())
            av_opt_set(graph, "aresample_swr_opts", resampler.c_str(), 0);
        // FFmpeg 5.1 has no libavresample, so the graph has no resample
        // options to take; its dictionary stays unused.
        if (const AVDictionaryEntry* e = av_dict_get(ost->encoderOpts.get(), "threads", nullptr, 0))
            av_opt_set(graph, "threads", e->value, 0);
    }

    fftool_filter::InOutList inputs;
    fftool_filter::InOutList outputs;
    int ret = avfilter_graph_parse2(graph, description.c_str(), &inputs.head, &outputs.head);
    if (ret < 0)
        return ret;

    if (simple && (inputs.count() != 1 || outputs.count() != 1)) {
        av_log(nullptr, AV_LOG_ERROR,
               "Simple filtergraph '%s' was expected to have exactly 1 input and 1 output. However, it had %s "
               "input(s) and %s output(s). Please adjust, or use a complex filtergraph (-filter_complex) instead.\n",
               description.c_str(), fftool_filter::arityText(inputs.count()),
               fftool_filter::arityText(outputs.count()));
        return AVERROR(EINVAL);
    }
    if (size_t(inputs.count()) != fg->inputs.size() || size_t(outputs.count()) != fg->outputs.size()) {
        av_log(nullptr, AV_LOG_ERROR, "Filtergraph '%s' changed its inputs or outputs.\n", description.c_str());
        return AVERROR(EINVAL);
    }

    size_t i = 0;
    for (AVFilterInOut* cur = inputs.head; cur; cur = cur->next, ++i) {
        ret = fftool_filter::configureInput(fg, fg->inputs[i].get(), cur);
        if (ret < 0)
            return ret;
    }
    i = 0;
    for (AVFilterInOut* cur = outputs.head; cur; cur = cur->next, ++i) {
        ret = fftool_filter::configureOutput(fg, fg->outputs[i].get(), cur);
        if (ret < 0)
            return ret;
    }

    ret = avfilter_graph_config(graph, nullptr);
    if (ret < 0)
        return ret;
    fg->reconfiguration = 1;

    for (auto& ofilter : fg->outputs) {
        FftoolOutputStream* ost = ofilter->ost;
        if (!ost->enc) {
            av_log(nullptr, AV_LOG_ERROR, "Encoder (codec %s) not found for output stream #%d:%d\n",
                   avcodec_get_name(ost->st->codecpar->codec_id), ost->fileIndex, ost->index);
            return AVERROR(EINVAL);
        }
        fftool_apply_encoder_frame_size(ost);
    }
    return 0;
}

int fftool_stream_feeds_filter_graph(const FftoolFilterGraph* fg, const FftoolInputStream* ist)
{
    for (const auto& ifilter : fg->inputs) {
        if (ifilter->ist == ist)
            return 1;
    }
    return 0;
}

void fftool_bind_filter_output(FftoolOutputFilter* ofilter, FftoolOutputStream* ost)
{
    if (ofilter->type != AVMEDIA_TYPE_VIDEO && ofilter->type != AVMEDIA_TYPE_AUDIO) {
        av_log(nullptr, AV_LOG_FATAL, "Only video and audio filters are supported currently.\n");
        fftool_exit(1);
    }
    ost->sourceIndex = -1;
    ost->filter = ofilter;
    ofilter->ost = ost;

    if (ost->streamCopy) {
        av_log(nullptr, AV_LOG_ERROR,
               "Streamcopy requested for output stream %d:%d, which is fed from a complex filtergraph. Filtering and "
               "streamcopy cannot be used together.\n",
               ost->fileIndex, ost->index);
        fftool_exit(1);
    }
    if (!ost->filters.empty() || !ost->filtersScript.empty()) {
        const bool script = !ost->filtersScript.empty();
        const char* kind = script ? "Filtergraph script" : "Filtergraph";
        av_log(nullptr, AV_LOG_ERROR,
               "%s '%s' was specified through the %s option for output stream %d:%d, which is fed from a complex "
               "filtergraph.\n%s and -filter_complex cannot be used together for the same stream.\n",
               kind, script ? ost->filtersScript.c_str() : ost->filters.c_str(),
               script ? "-filter_script" : "-vf/-af/-filter", ost->fileIndex, ost->index, kind);
        fftool_exit(1);
    }
}

void fftool_apply_encoder_frame_size(FftoolOutputStream* ost)
{
    FftoolOutputFilter* ofilter = ost->filter;
    if (!ofilter || !ofilter->filter || !ost->enc || !ost->encCtx)
        return;
    if (ost->enc->type != AVMEDIA_TYPE_AUDIO || (ost->enc->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        return;
    if (ost->encCtx->frame_size > 0)
        av_buffersink_set_frame_size(ofilter->filter, unsigned(ost->encCtx->frame_size));
}

AVPixelFormat fftool_choose_pixel_format(AVCodecContext* encCtx, const AVCodec* codec, AVPixelFormat target)
{
    if (!codec || !codec->pix_fmts)
        return target;
    const AVPixelFormat* p = fftool_filter::strictPixelFormatList(encCtx, codec);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(target);
    // An even number of components means the wanted format carries alpha.
    const int hasAlpha = desc ? desc->nb_components % 2 == 0 : 0;
    AVPixelFormat best = AV_PIX_FMT_NONE;
    for (; *p != AV_PIX_FMT_NONE; ++p) {
        best = av_find_best_pix_fmt_of_2(best, *p, target, hasAlpha, nullptr);
        if (*p == target)
            return target;
    }
    if (target != AV_PIX_FMT_NONE) {
        av_log(nullptr, AV_LOG_WARNING, "Incompatible pixel format '%s' for codec '%s', auto-selecting format '%s'\n",
               av_get_pix_fmt_name(target), codec->name, av_get_pix_fmt_name(best));
    }
    return best;
}

int fftool_insert_trim(int64_t startTime, int64_t duration, AVFilterContext** lastFilter, int* padIdx,
                       const char* filterName)
{
    if (duration == INT64_MAX && startTime == AV_NOPTS_VALUE)
        return 0;
    const AVMediaType type = avfilter_pad_get_type((*lastFilter)->output_pads, *padIdx);
    const char* name = type == AVMEDIA_TYPE_VIDEO ? "trim" : "atrim";
    const AVFilter* trim = avfilter_get_by_name(name);
    if (!trim) {
        av_log(nullptr, AV_LOG_ERROR, "%s filter not present, cannot limit recording time.\n", name);
        return AVERROR_FILTER_NOT_FOUND;
    }
    AVFilterContext* ctx = avfilter_graph_alloc_filter((*lastFilter)->graph, trim, filterName);
    if (!ctx)
        return AVERROR(ENOMEM);
    int ret = 0;
    if (duration != INT64_MAX)
        ret = av_opt_set_int(ctx, "durationi", duration, AV_OPT_SEARCH_CHILDREN);
    if (ret >= 0 && startTime != AV_NOPTS_VALUE)
        ret = av_opt_set_int(ctx, "starti", startTime, AV_OPT_SEARCH_CHILDREN);
    if (ret < 0) {
        av_log(ctx, AV_LOG_ERROR, "Error configuring the %s filter", name);
        return ret;
    }
    ret = avfilter_init_str(ctx, nullptr);
    if (ret < 0)
        return ret;
    ret = avfilter_link(*lastFilter, unsigned(*padIdx), ctx, 0);
    if (ret < 0)
        return ret;
    *lastFilter = ctx;
    *padIdx = 0;
    return 0;
}

int fftool_insert_filter(AVFilterContext** lastFilter, int* padIdx, const char* filterName, const char* args)
{
    return fftool_filter::appendFilter(lastFilter, padIdx, filterName, filterName, args ? args : "");
}
