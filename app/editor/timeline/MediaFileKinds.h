#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The media files the timeline takes in, told apart by their extension: the
// lists the insert panels offer (from the format catalogue, photos fixed)
// and the kind a file dropped on the track area is taken as. Stateless.
class MediaFileKinds
{
public:
    enum Kind { NoKind, PhotoKind, VideoKind, AudioKind };

    // png, jpg, jpeg, tiff, bmp.
    static QStringList photoExtensions();
    // The catalogue's input extensions of each kind.
    static QStringList videoExtensions();
    static QStringList audioExtensions();
    // The panel list of a kind (none for NoKind).
    static QStringList extensionsOfKind(Kind kind);

    // A dropped file's kind, first match first: a photo extension in any
    // case; a video format name or video extension; an audio format name or
    // audio extension; else none.
    static Kind kindOfDroppedFile(const QString& path);
};

} // namespace app
