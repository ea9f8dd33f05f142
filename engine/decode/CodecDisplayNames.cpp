#include "engine/decode/CodecDisplayNames.h"

#include <QHash>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace engine::CodecDisplayNames {

namespace {

enum class Use {
    Both,      // the codec shows by this name, and the name means it
    ShownOnly, // the codec shows by this name, which stands for another codec
    NameOnly,  // another name for a codec, read from presets and job lists
};

struct Row
{
    const char* name;
    const char* ffmpegCodec;
    Use use;
};

// Codecs that shipped with a name keep it; those added later are named as
// FFmpeg names them, in capitals.
constexpr Row kRows[] = {
    {"MPEG1", "mpeg1video", Use::Both},
    {"MPEG2", "mpeg2video", Use::Both},
    {"H263", "h263", Use::Both},
    {"MJPEG", "mjpeg", Use::Both},
    {"MPEG-4", "mpeg4", Use::Both},
    {"WMV2", "wmv2", Use::Both},
    {"FLV1", "flv1", Use::Both},
    {"H264", "h264", Use::Both},
    {"RV40", "rv40", Use::Both},
    {"VP6", "vp6", Use::Both},
    {"Apple ProRes", "prores", Use::Both},
    {"H265", "hevc", Use::Both},
    {"ARM", "avrn", Use::Both},
    {"VP8", "vp8", Use::Both},
    {"VP9", "vp9", Use::Both},
    {"THEORA", "theora", Use::Both},
    {"AV1", "av1", Use::Both},
    {"Linear PCM", "pcm_s16le", Use::Both},
    {"MMF", "adpcm_mtaf", Use::Both},
    {"AMR_NB", "amr_nb", Use::Both},
    {"AMR_WB", "amr_wb", Use::Both},
    {"MPEG Audio", "mp2", Use::Both},
    {"MP3", "mp3", Use::Both},
    {"AAC", "aac", Use::Both},
    {"AC3", "ac3", Use::Both},
    {"WMAV1", "wmav1", Use::Both},
    {"WMAV2", "wmav2", Use::Both},
    {"FLAC", "flac", Use::Both},
    {"COOK", "cook", Use::Both},
    {"WV", "wavpack", Use::Both},
    {"VORBIS", "vorbis", Use::Both},
    {"OPUS", "opus", Use::Both},

    // Shown names of codecs that their names do not stand for.
    {"RAAC", "aasc", Use::ShownOnly},
    {"MMF", "adpcm_yamaha", Use::ShownOnly},
    {"M4R", "mp4als", Use::ShownOnly},

    {"MPEG-2", "mpeg2video", Use::NameOnly},
    {"MPEG2VIDEO", "mpeg2video", Use::NameOnly},
    {"MPEG1VIDEO", "mpeg1video", Use::NameOnly},
    {"GIF", "gif", Use::NameOnly},
    {"RV10", "rv10", Use::NameOnly},
    {"RV20", "rv20", Use::NameOnly},
    {"RV30", "rv30", Use::NameOnly},
    {"DVVIDEO", "dvvideo", Use::NameOnly},
    {"MSMPEG4", "msmpeg4v1", Use::NameOnly},
    {"AMV", "amv", Use::NameOnly},
    {"AAC Audio", "aac", Use::NameOnly},
    {"RAAC", "aac", Use::NameOnly},
    {"M4A", "aac", Use::NameOnly},
    {"M4R", "aac", Use::NameOnly},
    {"M4B", "aac", Use::NameOnly},
    {"MP2", "mp2", Use::NameOnly},
    {"AC-3", "ac3", Use::NameOnly},
    {"WMA", "wmav1", Use::NameOnly},
    // Ogg files were written with FLAC sound.
    {"OGG", "flac", Use::NameOnly},
    {"DTS", "dts", Use::NameOnly},
    {"WAV", "pcm_s16le", Use::NameOnly},
    {"PCM", "pcm_s16le", Use::NameOnly},
    {"PCMS16LE", "pcm_s16le", Use::NameOnly},
    {"AU", "pcm_s16be", Use::NameOnly},
    {"AIFF", "pcm_s16be", Use::NameOnly},
    {"AMR", "amr_nb", Use::NameOnly},
    {"WavPack", "wavpack", Use::NameOnly},
    {"ADPCM_IMA_AMV", "adpcm_ima_amv", Use::NameOnly},
};

int ffmpegId(const char* ffmpegCodec)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(ffmpegCodec);
    return descriptor ? int(descriptor->id) : int(AV_CODEC_ID_NONE);
}

struct Tables
{
    QHash<int, QString> shown;
    QHash<QString, int> meant;
};

const Tables& tables()
{
    static const Tables built = [] {
        Tables made;
        for (const Row& row : kRows) {
            const int id = ffmpegId(row.ffmpegCodec);
            if (id == AV_CODEC_ID_NONE)
                continue;
            if (row.use != Use::NameOnly)
                made.shown.insert(id, QString::fromLatin1(row.name));
            if (row.use != Use::ShownOnly)
                made.meant.insert(QString::fromLatin1(row.name), id);
        }
        return made;
    }();
    return built;
}

} // namespace

QString displayName(int avCodecId)
{
    return tables().shown.value(avCodecId);
}

int codecId(const QString& name)
{
    // Every ProRes flavour's name ("Apple ProRes 422 HQ", ...) means ProRes.
    if (name.contains(QLatin1String("Apple ProRes")))
        return AV_CODEC_ID_PRORES;
    return tables().meant.value(name, AV_CODEC_ID_NONE);
}

} // namespace engine::CodecDisplayNames
