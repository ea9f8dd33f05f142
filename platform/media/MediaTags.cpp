#include "platform/media/MediaTags.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::media {

namespace {

QString containerTag(const AVFormatContext* input, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(input->metadata, key, nullptr, 0);
    return entry ? QString::fromUtf8(entry->value) : QString();
}

} // namespace

MediaTags MediaTags::describe(const AVFormatContext* input)
{
    MediaTags tags;
    tags.artist = containerTag(input, "artist");
    tags.albumName = containerTag(input, "album");
    tags.title = containerTag(input, "title");
    for (unsigned i = 0; i < input->nb_streams && tags.artwork.isNull(); ++i) {
        const AVStream* stream = input->streams[i];
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->attached_pic.size > 0) {
            tags.artwork = QImage::fromData(reinterpret_cast<const uchar*>(stream->attached_pic.data),
                                            stream->attached_pic.size);
        }
    }
    return tags;
}

} // namespace platform::media
