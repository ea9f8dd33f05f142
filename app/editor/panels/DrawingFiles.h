#pragma once

#include <QImage>
#include <QString>

namespace app {

// The files of freehand drawings in a project's "SketchImg" folder: PNG
// pictures with alpha, named by the second they were saved in with ".jpg"
// (the name stored projects know them by; readers go by content). A file is
// written whole or not at all, so a failed write leaves the old file.
//
// Blocking file work: call it off the main thread. Stateless.
class DrawingFiles
{
public:
    static inline const QString kSketchFolderName = QStringLiteral("SketchImg");
    static inline const QString kFileExtension = QStringLiteral("jpg");

    // What writing a new drawing came to: the file's path, or the reason
    // it could not be written.
    struct Written
    {
        QString path;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // The path a drawing saved now would like to have in `folder`.
    static QString wantedPath(const QString& folder);
    // Writes a new drawing under the first free name from `wantedPath` on:
    // the name is taken on disk before the picture is written, so two
    // drawings saved in one second keep two files.
    static Written writeNew(const QImage& image, const QString& wantedPath);
    // Replaces the drawing at `path`; the error text, empty on success.
    static QString overwrite(const QImage& image, const QString& path);
};

} // namespace app
