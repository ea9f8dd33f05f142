#include "engine/fftool/ffmpeg.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

// The acceleration table of this platform. VideoToolbox exists only on the
// desktop system it belongs to, so on Linux the table holds just its end row:
// "auto" falls back to software decoding, and a stream that asks for
// "videotoolbox" by name ends with the "cannot be initialized" message before
// any output is opened, instead of silently decoding in software or writing
// the command's sound alone. No picture is ever copied back from a hardware
// surface here.
const FftoolHWAccel fftool_hwaccels[] = {
    {nullptr, nullptr, FFTOOL_HWACCEL_NONE, AV_PIX_FMT_NONE},
};

// -hwaccel takes the names the ffmpeg program takes, so command lines written
// for it still parse; only the decoding set-up refuses them.
const char* const fftool_hwaccel_names[] = {"videotoolbox", nullptr};

namespace {
namespace fftool_hwaccel {

const FftoolHWAccel* entryForFormat(AVPixelFormat format)
{
    for (const FftoolHWAccel* entry = fftool_hwaccels; entry->name; ++entry) {
        if (entry->pixFmt == format)
            return entry;
    }
    return nullptr;
}

const char* nameForId(FftoolHWAccelID id)
{
    for (const FftoolHWAccel* entry = fftool_hwaccels; entry->name; ++entry) {
        if (entry->id == id)
            return entry->name;
    }
    // Asked for by name but absent from this platform's table.
    return id == FFTOOL_HWACCEL_VIDEOTOOLBOX ? "videotoolbox" : "unknown";
}

void logCannotInitialize(const FftoolInputStream& ist, FftoolHWAccelID id)
{
    av_log(nullptr, AV_LOG_FATAL, "%s hwaccel requested for input stream #%d:%d, but cannot be initialized.\n",
           nameForId(id), ist.fileIndex, ist.st ? ist.st->index : 0);
}

} // namespace fftool_hwaccel
} // namespace

AVPixelFormat fftool_choose_format(AVCodecContext* decoder, const AVPixelFormat* formats)
{
    auto* ist = static_cast<FftoolInputStream*>(decoder->opaque);
    for (const AVPixelFormat* format = formats; *format != AV_PIX_FMT_NONE; ++format) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(*format);
        if (!descriptor || !(descriptor->flags & AV_PIX_FMT_FLAG_HWACCEL)) {
            // The software format: fine unless the stream insisted on an
            // acceleration that never started.
            if (ist && ist->hwaccelId > FFTOOL_HWACCEL_AUTO && ist->activeHwaccelId != ist->hwaccelId) {
                fftool_hwaccel::logCannotInitialize(*ist, ist->hwaccelId);
                return AV_PIX_FMT_NONE;
            }
            return *format;
        }
        const FftoolHWAccel* entry = fftool_hwaccel::entryForFormat(*format);
        if (!entry || !ist)
            continue;
        if (ist->activeHwaccelId && ist->activeHwaccelId != entry->id)
            continue;
        if (ist->hwaccelId != FFTOOL_HWACCEL_AUTO && ist->hwaccelId != entry->id)
            continue;
        if (entry->init(decoder) < 0) {
            if (ist->hwaccelId == entry->id) {
                fftool_hwaccel::logCannotInitialize(*ist, entry->id);
                return AV_PIX_FMT_NONE;
            }
            continue;
        }
        ist->activeHwaccelId = entry->id;
        ist->hwaccelPixFmt = *format;
        return *format;
    }
    return AV_PIX_FMT_NONE;
}

void fftool_refuse_impossible_decoding()
{
    for (const auto& ist : fftool_run().inputStreams) {
        if (!ist->decodingNeeded)
            continue;
        if (!ist->dec) {
            av_log(nullptr, AV_LOG_FATAL, "Decoder (codec %s) not found for input stream #%d:%d\n",
                   avcodec_get_name(ist->st->codecpar->codec_id), ist->fileIndex, ist->st->index);
            fftool_exit(1);
        }
        if (ist->hwaccelId <= FFTOOL_HWACCEL_AUTO)
            continue;
        bool known = false;
        for (const FftoolHWAccel* entry = fftool_hwaccels; entry->name; ++entry)
            known = known || entry->id == ist->hwaccelId;
        if (!known) {
            fftool_hwaccel::logCannotInitialize(*ist, ist->hwaccelId);
            fftool_exit(1);
        }
    }
}

int fftool_get_buffer(AVCodecContext* decoder, AVFrame* frame, int flags)
{
    auto* ist = static_cast<FftoolInputStream*>(decoder->opaque);
    if (ist && ist->hwaccelGetBuffer && frame->format == ist->hwaccelPixFmt)
        return ist->hwaccelGetBuffer(decoder, frame, flags);
    return avcodec_default_get_buffer2(decoder, frame, flags);
}

// Present so that the table's shape matches other platforms; nothing here can
// start a VideoToolbox decoder.
int fftool_videotoolbox_init(AVCodecContext*)
{
    return AVERROR(ENOSYS);
}

void fftool_videotoolbox_uninit(AVCodecContext* decoder)
{
    auto* ist = decoder ? static_cast<FftoolInputStream*>(decoder->opaque) : nullptr;
    if (!ist)
        return;
    ist->hwaccelUninit = nullptr;
    ist->hwaccelRetrieveData = nullptr;
    ist->hwaccelCtx = nullptr;
}

int fftool_videotoolbox_retrieve(AVCodecContext*, AVFrame*)
{
    return AVERROR(ENOSYS);
}
