#pragma once

#include <QImage>
#include <QString>

namespace platform::media {

// The common tags of a media file: its container's artist, album and title
// and its cover picture (an attached picture track). Empty when the file has
// none or cannot be read.
struct MediaTags
{
    QString artist;
    QString albumName;
    QString title;
    QImage artwork;

    // Reads through the "file" protocol only. Thread-safe.
    static MediaTags read(const QString& path);
};

} // namespace platform::media
