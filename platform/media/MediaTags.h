#pragma once

#include <QImage>
#include <QString>

struct AVFormatContext;

namespace platform::media {

// The common tags of a media file: its container's artist, album and title
// and its cover picture (an attached picture track). Empty when the file has
// none.
struct MediaTags
{
    QString artist;
    QString albumName;
    QString title;
    QImage artwork;

    // The tags of an input that the caller has opened. Thread-safe.
    static MediaTags describe(const AVFormatContext* input);
};

} // namespace platform::media
