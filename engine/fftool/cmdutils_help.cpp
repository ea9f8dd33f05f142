#include "engine/fftool/cmdutils_help.h"

#include "engine/fftool/cmdutils.h"
#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"
#include "engine/fftool/ffmpeg_opt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/bprint.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {
namespace fftool_help {

constexpr const char* kProgramName = "ffmpeg";
constexpr const char* kProgramVersion = "4.0.3";
constexpr int kProgramBirthYear = 2000;
constexpr int kCopyrightYear = 2016;
constexpr const char* kIndent = "  ";

// The compiler line names the compiler this program was really built with.
#if defined(__clang__)
constexpr const char* kCompilerIdent = "clang version " __clang_version__;
#elif defined(__GNUC__)
constexpr const char* kCompilerIdent = "gcc " __VERSION__;
#else
constexpr const char* kCompilerIdent = "an unknown compiler";
#endif

FftoolListingSink& listingSink()
{
    static FftoolListingSink sink;
    return sink;
}

char mediaKindLetter(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: return 'V';
    case AVMEDIA_TYPE_AUDIO: return 'A';
    case AVMEDIA_TYPE_DATA: return 'D';
    case AVMEDIA_TYPE_SUBTITLE: return 'S';
    case AVMEDIA_TYPE_ATTACHMENT: return 'T';
    default: return '?';
    }
}

// ---- banner and version -------------------------------------------------

struct LibraryVersion
{
    const char* name;
    unsigned builtAgainst;
    unsigned (*runtime)();
    const char* (*configuration)();
};

const std::vector<LibraryVersion>& libraryVersions()
{
    static const std::vector<LibraryVersion> libs = {
        {"avutil", LIBAVUTIL_VERSION_INT, avutil_version, avutil_configuration},
        {"avcodec", LIBAVCODEC_VERSION_INT, avcodec_version, avcodec_configuration},
        {"avformat", LIBAVFORMAT_VERSION_INT, avformat_version, avformat_configuration},
        {"avdevice", LIBAVDEVICE_VERSION_INT, avdevice_version, avdevice_configuration},
        {"avfilter", LIBAVFILTER_VERSION_INT, avfilter_version, avfilter_configuration},
        {"swscale", LIBSWSCALE_VERSION_INT, swscale_version, swscale_configuration},
        {"swresample", LIBSWRESAMPLE_VERSION_INT, swresample_version, swresample_configuration},
    };
    return libs;
}

// The tool's configure line is the one its FFmpeg build reports.
const char* toolConfiguration()
{
    return avutil_configuration();
}

std::once_flag& mismatchWarningOnce()
{
    static std::once_flag once;
    return once;
}

void printProgramInfo(bool indent, int level)
{
    const char* in = indent ? kIndent : "";
    av_log(nullptr, level, "%s version %s", kProgramName, kProgramVersion);
    av_log(nullptr, level, " Copyright (c) %d-%d the FFmpeg developers", kProgramBirthYear, kCopyrightYear);
    av_log(nullptr, level, "\n");
    av_log(nullptr, level, "%sbuilt with %s\n", in, kCompilerIdent);
    av_log(nullptr, level, "%sconfiguration: %s\n", in, toolConfiguration());
}

void printLibraryConfigurations(int level)
{
    for (const LibraryVersion& lib : libraryVersions()) {
        if (std::strcmp(lib.configuration(), toolConfiguration()) == 0)
            continue;
        std::call_once(mismatchWarningOnce(),
                       [&] { av_log(nullptr, level, "%sWARNING: library configuration mismatch\n", kIndent); });
        av_log(nullptr, level, "%s%-11s configuration: %s\n", kIndent, lib.name, lib.configuration());
    }
}

void printLibraryVersions(bool indent, int level)
{
    const char* in = indent ? kIndent : "";
    for (const LibraryVersion& lib : libraryVersions()) {
        const unsigned runtime = lib.runtime();
        av_log(nullptr, level, "%slib%-11s %2d.%3d.%3d / %2d.%3d.%3d\n", in, lib.name,
               AV_VERSION_MAJOR(lib.builtAgainst), AV_VERSION_MINOR(lib.builtAgainst),
               AV_VERSION_MICRO(lib.builtAgainst), AV_VERSION_MAJOR(runtime), AV_VERSION_MINOR(runtime),
               AV_VERSION_MICRO(runtime));
    }
}

// ---- option help ----------------------------------------------------------

void showHelpOptions(const char* title, int required, int excluded, int alternative)
{
    bool first = true;
    for (const FftoolOptionDef* po = fftool_option_table; po->name; ++po) {
        if ((po->flags & required) != required || (po->flags & excluded))
            continue;
        if (alternative && !(po->flags & alternative))
            continue;
        if (first) {
            fftool_listing_write("%s\n", title);
            first = false;
        }
        std::string name = po->name;
        if (po->argname) {
            name += ' ';
            name += po->argname;
        }
        if (name.size() > 63)
            name.resize(63);
        fftool_listing_write("-%-17s  %s\n", name.c_str(), po->help ? po->help : "");
    }
    fftool_listing_write("\n");
}

void showHelpChildren(const AVClass* cls, int flags)
{
    if (cls->option) {
        av_opt_show2(&cls, nullptr, flags, 0);
        fftool_listing_write("\n");
    }
    void* iter = nullptr;
    while (const AVClass* child = av_opt_child_class_iterate(cls, &iter))
        showHelpChildren(child, flags);
}

void showPrivateOptions(const AVClass* cls, int flags)
{
    if (!cls)
        return;
    av_opt_show2(&cls, nullptr, flags, 0);
}

// ---- codec listings -------------------------------------------------------

std::vector<const AVCodecDescriptor*> sortedCodecDescriptors()
{
    std::vector<const AVCodecDescriptor*> list;
    for (const AVCodecDescriptor* desc = nullptr; (desc = avcodec_descriptor_next(desc));)
        list.push_back(desc);
    std::sort(list.begin(), list.end(), [](const AVCodecDescriptor* a, const AVCodecDescriptor* b) {
        if (a->type != b->type)
            return a->type < b->type;
        return std::strcmp(a->name, b->name) < 0;
    });
    return list;
}

// Implementations of one codec, decoders or encoders, in the library's order.
std::vector<const AVCodec*> codecImplementations(AVCodecID id, bool encoder)
{
    std::vector<const AVCodec*> found;
    void* iter = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iter)) {
        if (codec->id == id && (encoder ? av_codec_is_encoder(codec) : av_codec_is_decoder(codec)))
            found.push_back(codec);
    }
    return found;
}

void printCodecDetails(const AVCodec* c)
{
    const bool encoder = av_codec_is_encoder(c);
    fftool_listing_write("%s %s [%s]:\n", encoder ? "Encoder" : "Decoder", c->name,
                         c->long_name ? c->long_name : "");

    fftool_listing_write("    General capabilities: ");
    struct Capability
    {
        int flag;
        const char* word;
    };
    static const Capability capabilities[] = {
        {AV_CODEC_CAP_DRAW_HORIZ_BAND, "horizband "},
        {AV_CODEC_CAP_DR1, "dr1 "},
#ifdef AV_CODEC_CAP_TRUNCATED
        {AV_CODEC_CAP_TRUNCATED, "trunc "},
#endif
        {AV_CODEC_CAP_DELAY, "delay "},
        {AV_CODEC_CAP_SMALL_LAST_FRAME, "small "},
        {AV_CODEC_CAP_SUBFRAMES, "subframes "},
        {AV_CODEC_CAP_EXPERIMENTAL, "exp "},
        {AV_CODEC_CAP_CHANNEL_CONF, "chconf "},
        {AV_CODEC_CAP_PARAM_CHANGE, "paramchange "},
        {AV_CODEC_CAP_VARIABLE_FRAME_SIZE, "variable "},
        // Threads the codec runs on its own, whatever the caller asks.
        {AV_CODEC_CAP_OTHER_THREADS, "threads "},
    };
    bool any = false;
    for (const Capability& cap : capabilities) {
        if (c->capabilities & cap.flag) {
            fftool_listing_write("%s", cap.word);
            any = true;
        }
    }
    if (!any)
        fftool_listing_write("none");
    fftool_listing_write("\n");

    if (c->type == AVMEDIA_TYPE_VIDEO || c->type == AVMEDIA_TYPE_AUDIO) {
        fftool_listing_write("    Threading capabilities: ");
        const int threads = c->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS);
        if (threads == (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS))
            fftool_listing_write("frame and slice");
        else if (threads == AV_CODEC_CAP_FRAME_THREADS)
            fftool_listing_write("frame");
        else if (threads == AV_CODEC_CAP_SLICE_THREADS)
            fftool_listing_write("slice");
        else if (c->capabilities & AV_CODEC_CAP_OTHER_THREADS)
            fftool_listing_write("auto");
        else
            fftool_listing_write("none");
        fftool_listing_write("\n");
    }

    if (c->supported_framerates) {
        fftool_listing_write("    Supported framerates:");
        for (const AVRational* fps = c->supported_framerates; fps->num; ++fps)
            fftool_listing_write(" %d/%d", fps->num, fps->den);
        fftool_listing_write("\n");
    }
    if (c->pix_fmts) {
        fftool_listing_write("    Supported pixel formats:");
        for (const AVPixelFormat* fmt = c->pix_fmts; *fmt != AV_PIX_FMT_NONE; ++fmt)
            fftool_listing_write(" %s", av_get_pix_fmt_name(*fmt));
        fftool_listing_write("\n");
    }
    if (c->supported_samplerates) {
        fftool_listing_write("    Supported sample rates:");
        for (const int* rate = c->supported_samplerates; *rate; ++rate)
            fftool_listing_write(" %d", *rate);
        fftool_listing_write("\n");
    }
    if (c->sample_fmts) {
        fftool_listing_write("    Supported sample formats:");
        for (const AVSampleFormat* fmt = c->sample_fmts; *fmt != AV_SAMPLE_FMT_NONE; ++fmt)
            fftool_listing_write(" %s", av_get_sample_fmt_name(*fmt));
        fftool_listing_write("\n");
    }
    if (c->ch_layouts) {
        fftool_listing_write("    Supported channel layouts:");
        for (const AVChannelLayout* layout = c->ch_layouts; layout->nb_channels; ++layout) {
            char name[128];
            av_channel_layout_describe(layout, name, sizeof name);
            fftool_listing_write(" %s", name);
        }
        fftool_listing_write("\n");
    }
    showPrivateOptions(c->priv_class, encoder ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM);
}

void showHelpCodec(const char* name, bool encoder)
{
    if (!name) {
        av_log(nullptr, AV_LOG_ERROR, "No codec name specified.\n");
        return;
    }
    if (const AVCodec* codec = encoder ? avcodec_find_encoder_by_name(name) : avcodec_find_decoder_by_name(name)) {
        printCodecDetails(codec);
        return;
    }
    if (const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(name)) {
        const std::vector<const AVCodec*> codecs = codecImplementations(desc->id, encoder);
        for (const AVCodec* codec : codecs)
            printCodecDetails(codec);
        if (codecs.empty()) {
            av_log(nullptr, AV_LOG_ERROR,
                   "Codec '%s' is known to FFmpeg, but no %s for it are available. FFmpeg might need to be "
                   "recompiled with additional external libraries.\n",
                   name, encoder ? "encoders" : "decoders");
        }
        return;
    }
    av_log(nullptr, AV_LOG_ERROR, "Codec '%s' is not recognized by FFmpeg.\n", name);
}

void showHelpDemuxer(const char* name)
{
    const AVInputFormat* fmt = name ? av_find_input_format(name) : nullptr;
    if (!fmt) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown format '%s'.\n", name ? name : "");
        return;
    }
    fftool_listing_write("Demuxer %s [%s]:\n", fmt->name, fmt->long_name ? fmt->long_name : "");
    if (fmt->extensions)
        fftool_listing_write("    Common extensions: %s.\n", fmt->extensions);
    showPrivateOptions(fmt->priv_class, AV_OPT_FLAG_DECODING_PARAM);
}

void showHelpMuxer(const char* name)
{
    const AVOutputFormat* fmt = name ? av_guess_format(name, nullptr, nullptr) : nullptr;
    if (!fmt) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown format '%s'.\n", name ? name : "");
        return;
    }
    fftool_listing_write("Muxer %s [%s]:\n", fmt->name, fmt->long_name ? fmt->long_name : "");
    if (fmt->extensions)
        fftool_listing_write("    Common extensions: %s.\n", fmt->extensions);
    if (fmt->mime_type)
        fftool_listing_write("    Mime type: %s.\n", fmt->mime_type);
    const struct
    {
        AVCodecID id;
        const char* label;
    } defaults[] = {{fmt->video_codec, "video"}, {fmt->audio_codec, "audio"}, {fmt->subtitle_codec, "subtitle"}};
    for (const auto& entry : defaults) {
        if (entry.id == AV_CODEC_ID_NONE)
            continue;
        if (const AVCodecDescriptor* desc = avcodec_descriptor_get(entry.id))
            fftool_listing_write("    Default %s codec: %s.\n", entry.label, desc->name);
    }
    showPrivateOptions(fmt->priv_class, AV_OPT_FLAG_ENCODING_PARAM);
}

void printFilterPads(const AVFilter* f, bool inputs)
{
    const unsigned count = avfilter_filter_pad_count(f, inputs ? 0 : 1);
    const AVFilterPad* pads = inputs ? f->inputs : f->outputs;
    for (unsigned i = 0; i < count; ++i) {
        fftool_listing_write("       #%u: %s (%s)\n", i, avfilter_pad_get_name(pads, int(i)),
                             av_get_media_type_string(avfilter_pad_get_type(pads, int(i))));
    }
    const int dynamic = inputs ? AVFILTER_FLAG_DYNAMIC_INPUTS : AVFILTER_FLAG_DYNAMIC_OUTPUTS;
    if (f->flags & dynamic)
        fftool_listing_write("        dynamic (depending on the options)\n");
    else if (count == 0)
        fftool_listing_write(inputs ? "        none (source filter)\n" : "        none (sink filter)\n");
}

void showHelpFilter(const char* name)
{
    if (!name) {
        av_log(nullptr, AV_LOG_ERROR, "No filter name specified.\n");
        return;
    }
    const AVFilter* f = avfilter_get_by_name(name);
    if (!f) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown filter '%s'.\n", name);
        return;
    }
    fftool_listing_write("Filter %s\n", f->name);
    if (f->description)
        fftool_listing_write("  %s\n", f->description);
    if (f->flags & AVFILTER_FLAG_SLICE_THREADS)
        fftool_listing_write("    slice threading supported\n");
    fftool_listing_write("    Inputs:\n");
    printFilterPads(f, true);
    fftool_listing_write("    Outputs:\n");
    printFilterPads(f, false);
    showPrivateOptions(f->priv_class,
                       AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_FILTERING_PARAM | AV_OPT_FLAG_AUDIO_PARAM);
    if (f->flags & AVFILTER_FLAG_SUPPORT_TIMELINE)
        fftool_listing_write("This filter has support for timeline through the 'enable' option.\n");
}

void showHelpBsf(const char* name)
{
    const AVBitStreamFilter* bsf = name ? av_bsf_get_by_name(name) : nullptr;
    if (!bsf) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown bit stream filter '%s'.\n", name ? name : "");
        return;
    }
    fftool_listing_write("Bit stream filter %s\n", bsf->name);
    if (bsf->codec_ids) {
        fftool_listing_write("    Supported codecs:");
        for (const AVCodecID* id = bsf->codec_ids; *id != AV_CODEC_ID_NONE; ++id)
            fftool_listing_write(" %s", avcodec_get_name(*id));
        fftool_listing_write("\n");
    }
    showPrivateOptions(bsf->priv_class, AV_OPT_FLAG_BSF_PARAM);
}

// ---- formats and devices --------------------------------------------------

bool isDeviceClass(const AVClass* cls)
{
    if (!cls)
        return false;
    const AVClassCategory category = cls->category;
    return category == AV_CLASS_CATEGORY_DEVICE_VIDEO_OUTPUT || category == AV_CLASS_CATEGORY_DEVICE_VIDEO_INPUT ||
           category == AV_CLASS_CATEGORY_DEVICE_AUDIO_OUTPUT || category == AV_CLASS_CATEGORY_DEVICE_AUDIO_INPUT ||
           category == AV_CLASS_CATEGORY_DEVICE_OUTPUT || category == AV_CLASS_CATEGORY_DEVICE_INPUT;
}

int showFormatsDevices(bool devicesOnly)
{
    avdevice_register_all();
    fftool_listing_write("%s\n D. = Demuxing supported\n .E = Muxing supported\n --\n",
                         devicesOnly ? "Devices:" : "File formats:");
    std::string last = "000";
    for (;;) {
        const char* name = nullptr;
        const char* longName = nullptr;
        bool encode = false;
        bool decode = false;
        // Each step takes the smallest name above the last one printed, so a
        // name that is both a muxer and a demuxer is printed once.
        void* iter = nullptr;
        while (const AVOutputFormat* ofmt = av_muxer_iterate(&iter)) {
            if (devicesOnly && !isDeviceClass(ofmt->priv_class))
                continue;
            if ((!name || std::strcmp(ofmt->name, name) < 0) && std::strcmp(ofmt->name, last.c_str()) > 0) {
                name = ofmt->name;
                longName = ofmt->long_name;
                encode = true;
            }
        }
        iter = nullptr;
        while (const AVInputFormat* ifmt = av_demuxer_iterate(&iter)) {
            if (devicesOnly && !isDeviceClass(ifmt->priv_class))
                continue;
            if ((!name || std::strcmp(ifmt->name, name) < 0) && std::strcmp(ifmt->name, last.c_str()) > 0) {
                name = ifmt->name;
                longName = ifmt->long_name;
                encode = false;
            }
            if (name && std::strcmp(ifmt->name, name) == 0)
                decode = true;
        }
        if (!name)
            break;
        last = name;
        fftool_listing_write(" %s%s %-15s %s\n", decode ? "D" : " ", encode ? "E" : " ", name,
                             longName ? longName : " ");
    }
    return 0;
}

// ---- devices --------------------------------------------------------------

struct DeviceArgument
{
    std::string device;
    AVDictionary* options = nullptr;
    ~DeviceArgument() { av_dict_free(&options); }
};

int parseDeviceArgument(const char* arg, DeviceArgument& out)
{
    const char* comma = std::strchr(arg, ',');
    if (!comma) {
        out.device = arg;
        return 0;
    }
    out.device.assign(arg, comma);
    const int ret = av_dict_parse_string(&out.options, comma + 1, "=", ",", 0);
    if (ret < 0)
        av_log(nullptr, AV_LOG_ERROR, "Invalid device options: %s\n", comma + 1);
    return ret;
}

void printDeviceList(const AVDeviceInfoList* list)
{
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* device = list->devices[i];
        fftool_listing_write("%s %s [%s]\n", list->default_device == i ? "*" : " ", device->device_name,
                             device->device_description ? device->device_description : "");
    }
}

// The run's level for the length of a listing.
struct LogLevelScope
{
    int previous = fftool_run_log_level();
    explicit LogLevelScope(int level) { fftool_set_run_log_level(level); }
    ~LogLevelScope() { fftool_set_run_log_level(previous); }
    LogLevelScope(const LogLevelScope&) = delete;
    LogLevelScope& operator=(const LogLevelScope&) = delete;
};

template<typename Format>
void listOneDevice(const Format* fmt, const DeviceArgument& wanted, bool sources)
{
    const char* kind = sources ? "sources" : "sinks";
    if (!fmt->priv_class)
        return;
    const AVClassCategory category = fmt->priv_class->category;
    const bool input = category == AV_CLASS_CATEGORY_DEVICE_VIDEO_INPUT ||
                       category == AV_CLASS_CATEGORY_DEVICE_AUDIO_INPUT || category == AV_CLASS_CATEGORY_DEVICE_INPUT;
    const bool output = category == AV_CLASS_CATEGORY_DEVICE_VIDEO_OUTPUT ||
                        category == AV_CLASS_CATEGORY_DEVICE_AUDIO_OUTPUT || category == AV_CLASS_CATEGORY_DEVICE_OUTPUT;
    if (sources ? !input : !output)
        return;
    if (!wanted.device.empty() && wanted.device != fmt->name)
        return;
    fftool_listing_write("Audo-detected %s for %s:\n", kind, fmt->name);
    AVDeviceInfoList* list = nullptr;
    AVDictionary* options = nullptr;
    av_dict_copy(&options, wanted.options, 0);
    int ret;
    if constexpr (std::is_same_v<Format, AVInputFormat>)
        ret = avdevice_list_input_sources(fmt, nullptr, options, &list);
    else
        ret = avdevice_list_output_sinks(fmt, nullptr, options, &list);
    av_dict_free(&options);
    if (ret == AVERROR(ENOSYS))
        fftool_listing_write("Cannot list %s. Not implemented.\n", kind);
    else if (ret < 0)
        fftool_listing_write("Cannot list %s.\n", kind);
    else
        printDeviceList(list);
    avdevice_free_list_devices(&list);
}

int showDevices(const char* arg, bool sources)
{
    if (!arg) {
        fftool_listing_write("\nDevice name is not provided.\n"
                             "You can pass devicename[,opt1=val1[,opt2=val2...]] as an argument.\n");
        return 0;
    }
    DeviceArgument wanted;
    if (const int ret = parseDeviceArgument(arg, wanted); ret < 0)
        return ret;
    avdevice_register_all();
    const LogLevelScope quiet(AV_LOG_ERROR);
    if (sources) {
        for (const AVInputFormat* fmt = nullptr; (fmt = av_input_audio_device_next(fmt));) {
            if (std::strcmp(fmt->name, "lavfi") != 0)
                listOneDevice(fmt, wanted, true);
        }
        for (const AVInputFormat* fmt = nullptr; (fmt = av_input_video_device_next(fmt));)
            listOneDevice(fmt, wanted, true);
    } else {
        for (const AVOutputFormat* fmt = nullptr; (fmt = av_output_audio_device_next(fmt));)
            listOneDevice(fmt, wanted, false);
        for (const AVOutputFormat* fmt = nullptr; (fmt = av_output_video_device_next(fmt));)
            listOneDevice(fmt, wanted, false);
    }
    return 0;
}

} // namespace fftool_help
} // namespace

// ---- output ---------------------------------------------------------------

std::string fftool_format_text(const char* fmt, va_list vl)
{
    va_list copy;
    va_copy(copy, vl);
    const int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (size <= 0)
        return {};
    std::string text(size_t(size), '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, vl);
    return text;
}

void fftool_listing_write(const char* fmt, ...)
{
    va_list vl;
    va_start(vl, fmt);
    const std::string text = fftool_format_text(fmt, vl);
    va_end(vl);
    if (fftool_help::listingSink())
        fftool_help::listingSink()(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

FftoolListingSink fftool_set_listing_sink(FftoolListingSink sink)
{
    FftoolListingSink previous = std::move(fftool_help::listingSink());
    fftool_help::listingSink() = std::move(sink);
    return previous;
}

void fftool_log_to_stdout(void*, int, const char* fmt, va_list vl)
{
    va_list copy;
    va_copy(copy, vl);
    const std::string text = fftool_format_text(fmt, copy);
    va_end(copy);
    fftool_listing_write("%s", text.c_str());
}

// ---- banner, usage, help ----------------------------------------------------

void fftool_print_banner(int argc, char** argv, const FftoolOptionDef*)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "-version") == 0)
            return;
    }
    if (fftool_options().hide_banner)
        return;
    fftool_help::printProgramInfo(true, AV_LOG_INFO);
    fftool_help::printLibraryConfigurations(AV_LOG_INFO);
    fftool_help::printLibraryVersions(true, AV_LOG_INFO);
}

void fftool_print_usage()
{
    av_log(nullptr, AV_LOG_INFO, "Hyper fast Audio and Video encoder\n");
    av_log(nullptr, AV_LOG_INFO, "usage: %s [options] [[infile options] -i infile]... {[outfile options] outfile}...\n",
           fftool_help::kProgramName);
    av_log(nullptr, AV_LOG_INFO, "\n");
}

void fftool_print_default_help(const char* level)
{
    const std::string topic = level ? level : "";
    const bool full = topic == "full";
    const bool advanced = full || topic == "long";
    if (!topic.empty() && !advanced)
        av_log(nullptr, AV_LOG_ERROR, "Unknown help option '%s'.\n", topic.c_str());

    fftool_print_usage();
    fftool_listing_write("Getting help:\n"
                         "    -h      -- print basic options\n"
                         "    -h long -- print more options\n"
                         "    -h full -- print all options (including all format and codec specific options, very "
                         "long)\n"
                         "    -h type=name -- print all options for the named decoder/encoder/demuxer/muxer/filter\n"
                         "    See man %s for detailed description of the options.\n"
                         "\n",
                         fftool_help::kProgramName);

    using fftool_help::showHelpOptions;
    showHelpOptions("Print help / information / capabilities:", FFTOOL_OPT_EXIT, 0, 0);
    showHelpOptions("Global options (affect whole program instead of just one file:", 0,
                    FFTOOL_OPT_PERFILE | FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC | FFTOOL_OPT_EXIT | FFTOOL_OPT_EXPERT, 0);
    if (advanced)
        showHelpOptions("Advanced global options:", FFTOOL_OPT_EXPERT,
                        FFTOOL_OPT_PERFILE | FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC | FFTOOL_OPT_EXIT, 0);
    showHelpOptions("Per-file main options:", 0,
                    FFTOOL_OPT_EXPERT | FFTOOL_OPT_AUDIO | FFTOOL_OPT_VIDEO | FFTOOL_OPT_SUBTITLE | FFTOOL_OPT_EXIT,
                    FFTOOL_OPT_PERFILE | FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC);
    if (advanced)
        showHelpOptions("Advanced per-file options:", FFTOOL_OPT_EXPERT,
                        FFTOOL_OPT_AUDIO | FFTOOL_OPT_VIDEO | FFTOOL_OPT_SUBTITLE,
                        FFTOOL_OPT_PERFILE | FFTOOL_OPT_OFFSET | FFTOOL_OPT_SPEC);
    showHelpOptions("Video options:", FFTOOL_OPT_VIDEO, FFTOOL_OPT_EXPERT | FFTOOL_OPT_AUDIO, 0);
    if (advanced)
        showHelpOptions("Advanced Video options:", FFTOOL_OPT_EXPERT | FFTOOL_OPT_VIDEO, FFTOOL_OPT_AUDIO, 0);
    showHelpOptions("Audio options:", FFTOOL_OPT_AUDIO, FFTOOL_OPT_EXPERT | FFTOOL_OPT_VIDEO, 0);
    if (advanced)
        showHelpOptions("Advanced Audio options:", FFTOOL_OPT_EXPERT | FFTOOL_OPT_AUDIO, FFTOOL_OPT_VIDEO, 0);
    showHelpOptions("Subtitle options:", FFTOOL_OPT_SUBTITLE, 0, 0);
    fftool_listing_write("\n");

    if (full) {
        const int codecFlags = AV_OPT_FLAG_DECODING_PARAM | AV_OPT_FLAG_ENCODING_PARAM;
        fftool_help::showHelpChildren(avcodec_get_class(), codecFlags);
        fftool_help::showHelpChildren(avformat_get_class(), codecFlags);
        fftool_help::showHelpChildren(sws_get_class(), codecFlags);
        fftool_help::showHelpChildren(swr_get_class(), AV_OPT_FLAG_AUDIO_PARAM);
        fftool_help::showHelpChildren(avfilter_get_class(), AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_AUDIO_PARAM |
                                                                AV_OPT_FLAG_FILTERING_PARAM);
    }
}

int fftool_show_help(void*, const char*, const char* arg)
{
    fftool_send_run_log_to_listing();
    const std::string topic = arg ? arg : "";
    const size_t equals = topic.find('=');
    const std::string kind = topic.substr(0, equals);
    const std::string name = equals == std::string::npos ? std::string() : topic.substr(equals + 1);
    const char* namePtr = equals == std::string::npos ? nullptr : name.c_str();

    if (topic.empty())
        fftool_print_default_help(nullptr);
    else if (kind == "decoder")
        fftool_help::showHelpCodec(namePtr, false);
    else if (kind == "encoder")
        fftool_help::showHelpCodec(namePtr, true);
    else if (kind == "demuxer")
        fftool_help::showHelpDemuxer(namePtr);
    else if (kind == "muxer")
        fftool_help::showHelpMuxer(namePtr);
    else if (kind == "filter")
        fftool_help::showHelpFilter(namePtr);
    else if (kind == "bsf")
        fftool_help::showHelpBsf(namePtr);
    else
        fftool_print_default_help(topic.c_str());
    return 0;
}

int fftool_show_version(void*, const char*, const char*)
{
    fftool_send_run_log_to_listing();
    fftool_help::printProgramInfo(false, AV_LOG_INFO);
    fftool_help::printLibraryVersions(false, AV_LOG_INFO);
    return 0;
}

int fftool_show_build_config(void*, const char*, const char*)
{
    fftool_send_run_log_to_listing();
    using fftool_help::kIndent;
    av_log(nullptr, AV_LOG_INFO, "\n%sconfiguration:\n", kIndent);
    // One option per line: split before every " --", except where the text so
    // far ends in "pkg-config", whose own flags follow it.
    const std::string line = fftool_help::toolConfiguration();
    std::string option;
    size_t pos = 0;
    while (pos <= line.size()) {
        size_t split = line.find(" --", pos);
        while (split != std::string::npos && split >= 10 && line.compare(split - 10, 10, "pkg-config") == 0)
            split = line.find(" --", split + 1);
        const size_t end = split == std::string::npos ? line.size() : split;
        option = line.substr(pos, end - pos);
        if (!option.empty())
            av_log(nullptr, AV_LOG_INFO, "%s%s%s\n", kIndent, kIndent, option.c_str());
        if (split == std::string::npos)
            break;
        pos = split + 1;
    }
    return 0;
}

int fftool_show_license(void*, const char*, const char*)
{
    const char* program = fftool_help::kProgramName;
    fftool_listing_write("%s is free software; you can redistribute it and/or modify\n"
                         "it under the terms of the GNU Lesser General Public License as published by\n"
                         "the Free Software Foundation; either version 2.1 of the License, or\n"
                         "(at your option) any later version.\n"
                         "\n"
                         "%s is distributed in the hope that it will be useful,\n"
                         "but WITHOUT ANY WARRANTY; without even the implied warranty of\n"
                         "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the\n"
                         "GNU Lesser General Public License for more details.\n"
                         "\n"
                         "You should have received a copy of the GNU Lesser General Public License\n"
                         "along with %s; if not, write to the Free Software Foundation, Inc.,\n"
                         "51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA\n",
                         program, program, program);
    return 0;
}

int fftool_show_formats(void*, const char*, const char*)
{
    return fftool_help::showFormatsDevices(false);
}

int fftool_show_devices(void*, const char*, const char*)
{
    return fftool_help::showFormatsDevices(true);
}

int fftool_show_codecs(void*, const char*, const char*)
{
    fftool_listing_write("Codecs:\n"
                         " D..... = Decoding supported\n"
                         " .E.... = Encoding supported\n"
                         " ..V... = Video codec\n"
                         " ..A... = Audio codec\n"
                         " ..S... = Subtitle codec\n"
                         " ...I.. = Intra frame-only codec\n"
                         " ....L. = Lossy compression\n"
                         " .....S = Lossless compression\n"
                         " -------\n");
    for (const AVCodecDescriptor* desc : fftool_help::sortedCodecDescriptors()) {
        if (std::strstr(desc->name, "_deprecated"))
            continue;
        const std::vector<const AVCodec*> decoders = fftool_help::codecImplementations(desc->id, false);
        const std::vector<const AVCodec*> encoders = fftool_help::codecImplementations(desc->id, true);
        fftool_listing_write(" %c%c%c%c%c%c %-20s %s", decoders.empty() ? '.' : 'D', encoders.empty() ? '.' : 'E',
                             fftool_help::mediaKindLetter(desc->type), (desc->props & AV_CODEC_PROP_INTRA_ONLY) ? 'I' : '.',
                             (desc->props & AV_CODEC_PROP_LOSSY) ? 'L' : '.',
                             (desc->props & AV_CODEC_PROP_LOSSLESS) ? 'S' : '.', desc->name,
                             desc->long_name ? desc->long_name : "");
        const auto listOthers = [desc](const std::vector<const AVCodec*>& codecs, const char* label) {
            const bool renamed = std::any_of(codecs.begin(), codecs.end(), [desc](const AVCodec* codec) {
                return std::strcmp(codec->name, desc->name) != 0;
            });
            if (!renamed)
                return;
            fftool_listing_write(" (%s: ", label);
            for (const AVCodec* codec : codecs)
                fftool_listing_write("%s ", codec->name);
            fftool_listing_write(")");
        };
        listOthers(decoders, "decoders");
        listOthers(encoders, "encoders");
        fftool_listing_write("\n");
    }
    return 0;
}

namespace {
namespace fftool_help {

int showCodecImplementations(bool encoder)
{
    fftool_listing_write("%s:\n"
                         " V..... = Video\n"
                         " A..... = Audio\n"
                         " S..... = Subtitle\n"
                         " .F.... = Frame-level multithreading\n"
                         " ..S... = Slice-level multithreading\n"
                         " ...X.. = Codec is experimental\n"
                         " ....B. = Supports draw_horiz_band\n"
                         " .....D = Supports direct rendering method 1\n"
                         " ------\n",
                         encoder ? "Encoders" : "Decoders");
    for (const AVCodecDescriptor* desc : sortedCodecDescriptors()) {
        for (const AVCodec* codec : codecImplementations(desc->id, encoder)) {
            const int caps = codec->capabilities;
            fftool_listing_write(" %c%c%c%c%c%c", mediaKindLetter(codec->type),
                                 (caps & AV_CODEC_CAP_FRAME_THREADS) ? 'F' : '.',
                                 (caps & AV_CODEC_CAP_SLICE_THREADS) ? 'S' : '.',
                                 (caps & AV_CODEC_CAP_EXPERIMENTAL) ? 'X' : '.',
                                 (caps & AV_CODEC_CAP_DRAW_HORIZ_BAND) ? 'B' : '.', (caps & AV_CODEC_CAP_DR1) ? 'D' : '.');
            fftool_listing_write(" %-20s %s", codec->name, codec->long_name ? codec->long_name : "");
            if (std::strcmp(codec->name, desc->name) != 0)
                fftool_listing_write(" (codec %s)", desc->name);
            fftool_listing_write("\n");
        }
    }
    return 0;
}

} // namespace fftool_help
} // namespace

int fftool_show_decoders(void*, const char*, const char*)
{
    return fftool_help::showCodecImplementations(false);
}

int fftool_show_encoders(void*, const char*, const char*)
{
    return fftool_help::showCodecImplementations(true);
}

int fftool_show_bit_stream_filters(void*, const char*, const char*)
{
    fftool_listing_write("Bitstream filters:\n");
    void* iter = nullptr;
    while (const AVBitStreamFilter* bsf = av_bsf_iterate(&iter))
        fftool_listing_write("%s\n", bsf->name);
    fftool_listing_write("\n");
    return 0;
}

int fftool_show_protocols(void*, const char*, const char*)
{
    fftool_listing_write("Supported file protocols:\nInput:\n");
    void* opaque = nullptr;
    while (const char* name = avio_enum_protocols(&opaque, 0))
        fftool_listing_write("  %s\n", name);
    fftool_listing_write("Output:\n");
    opaque = nullptr;
    while (const char* name = avio_enum_protocols(&opaque, 1))
        fftool_listing_write("  %s\n", name);
    return 0;
}

int fftool_show_filters(void*, const char*, const char*)
{
    fftool_listing_write("Filters:\n"
                         "  T.. = Timeline support\n"
                         "  .S. = Slice threading\n"
                         "  ..C = Command support\n"
                         "  A = Audio input/output\n"
                         "  V = Video input/output\n"
                         "  N = Dynamic number and/or type of input/output\n"
                         "  | = Source or sink filter\n");
    void* iter = nullptr;
    while (const AVFilter* f = av_filter_iterate(&iter)) {
        std::string pads;
        for (int side = 0; side < 2; ++side) {
            const bool inputs = side == 0;
            if (!inputs)
                pads += "->";
            const unsigned count = avfilter_filter_pad_count(f, inputs ? 0 : 1);
            const AVFilterPad* list = inputs ? f->inputs : f->outputs;
            for (unsigned i = 0; i < count && pads.size() < 60; ++i)
                pads += fftool_help::mediaKindLetter(avfilter_pad_get_type(list, int(i)));
            if (count == 0) {
                const int dynamic = inputs ? AVFILTER_FLAG_DYNAMIC_INPUTS : AVFILTER_FLAG_DYNAMIC_OUTPUTS;
                pads += (f->flags & dynamic) ? 'N' : '|';
            }
        }
        fftool_listing_write(" %c%c%c %-17s %-10s %s\n", (f->flags & AVFILTER_FLAG_SUPPORT_TIMELINE) ? 'T' : '.',
                             (f->flags & AVFILTER_FLAG_SLICE_THREADS) ? 'S' : '.', f->process_command ? 'C' : '.',
                             f->name, pads.c_str(), f->description ? f->description : "");
    }
    return 0;
}

int fftool_show_pixel_formats(void*, const char*, const char*)
{
    fftool_listing_write("Pixel formats:\n"
                         "I.... = Supported Input  format for conversion\n"
                         ".O... = Supported Output format for conversion\n"
                         "..H.. = Hardware accelerated format\n"
                         "...P. = Paletted format\n"
                         "....B = Bitstream format\n"
                         "FLAGS NAME            NB_COMPONENTS BITS_PER_PIXEL\n"
                         "-----\n");
    for (const AVPixFmtDescriptor* desc = nullptr; (desc = av_pix_fmt_desc_next(desc));) {
        const AVPixelFormat fmt = av_pix_fmt_desc_get_id(desc);
        fftool_listing_write("%c%c%c%c%c %-16s       %d            %2d\n", sws_isSupportedInput(fmt) ? 'I' : '.',
                             sws_isSupportedOutput(fmt) ? 'O' : '.', (desc->flags & AV_PIX_FMT_FLAG_HWACCEL) ? 'H' : '.',
                             (desc->flags & AV_PIX_FMT_FLAG_PAL) ? 'P' : '.',
                             (desc->flags & AV_PIX_FMT_FLAG_BITSTREAM) ? 'B' : '.', desc->name, desc->nb_components,
                             av_get_bits_per_pixel(desc));
    }
    return 0;
}

int fftool_show_layouts(void*, const char*, const char*)
{
    fftool_listing_write("Individual channels:\nNAME           DESCRIPTION\n");
    char name[128];
    char description[128];
    for (int i = 0; i < 63; ++i) {
        // Channels without a name of their own come back as "USR<n>".
        if (av_channel_name(name, sizeof name, AVChannel(i)) < 0 || std::strncmp(name, "USR", 3) == 0)
            continue;
        av_channel_description(description, sizeof description, AVChannel(i));
        fftool_listing_write("%-14s %s\n", name, description);
    }
    fftool_listing_write("\nStandard channel layouts:\nNAME           DECOMPOSITION\n");
    void* opaque = nullptr;
    while (const AVChannelLayout* layout = av_channel_layout_standard(&opaque)) {
        if (av_channel_layout_describe(layout, name, sizeof name) < 0)
            continue;
        fftool_listing_write("%-14s ", name);
        bool first = true;
        for (int i = 0; i < 64; ++i) {
            if (layout->order != AV_CHANNEL_ORDER_NATIVE || !(layout->u.mask & (1ULL << i)))
                continue;
            av_channel_name(description, sizeof description, AVChannel(i));
            fftool_listing_write("%s%s", first ? "" : "+", description);
            first = false;
        }
        fftool_listing_write("\n");
    }
    return 0;
}

int fftool_show_sample_formats(void*, const char*, const char*)
{
    char line[128];
    for (int i = -1; i < AV_SAMPLE_FMT_NB; ++i)
        fftool_listing_write("%s\n", av_get_sample_fmt_string(line, sizeof line, AVSampleFormat(i)));
    return 0;
}

int fftool_show_colors(void*, const char*, const char*)
{
    fftool_listing_write("%-32s #RRGGBB\n", "name");
    const uint8_t* rgb = nullptr;
    const char* name = nullptr;
    for (int i = 0; (name = av_get_known_color_name(i, &rgb)); ++i)
        fftool_listing_write("%-32s #%02x%02x%02x\n", name, rgb[0], rgb[1], rgb[2]);
    return 0;
}

int fftool_show_sources(void*, const char*, const char* arg)
{
    return fftool_help::showDevices(arg, true);
}

int fftool_show_sinks(void*, const char*, const char* arg)
{
    return fftool_help::showDevices(arg, false);
}

// The tool does no hardware decoding in process, so the list is empty.
int fftool_show_hwaccels(void*, const char*, const char*)
{
    fftool_listing_write("Hardware acceleration methods:\n\n");
    return 0;
}
