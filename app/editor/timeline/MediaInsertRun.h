#pragma once

#include "engine/model/QVSource.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>

namespace app {

class TracksView;

// One insert command's or one file drop's work on the track area: each file
// becomes a clip of its kind on the rows, or counts as unreadable and
// leaves nothing behind; the clip records that take the whole run back are
// collected in order and handed to the undo manager as one step.
//
// Photos are copied into the project first (ProjectMediaCopy); a photo
// whose copy fails is unreadable too, since its clip would show nothing.
//
// Main thread only; lives for one run.
class MediaInsertRun
{
public:
    // How a photo's frame on the canvas is set: left to its class, or
    // covering the whole canvas from its top left.
    enum class PhotoFrame { ClassDefault, FillCanvas };

    // Shorter media are unreadable.
    static constexpr double kShortestClip = 0.1;
    // Pictures of fewer pixels are unreadable.
    static constexpr double kSmallestArea = 10;
    static constexpr double kPhotoDuration = 4.0;

    explicit MediaInsertRun(TracksView& tracks);

    // Music starting at `startTime` on a new audio row.
    void insertAudio(const QString& path, double startTime);
    // A video at the end of the main row, fitted into the canvas.
    void insertVideo(const QString& path);
    // A photo at the end of the main row, `kPhotoDuration` long.
    void insertPhoto(const QString& path, PhotoFrame frame);

    bool addedClips() const { return !m_records.isEmpty(); }
    int unreadableCount() const { return m_unreadable; }
    const QVariantList& records() const { return m_records; }
    // One undo step for every clip added; nothing when none was.
    void registerUndo() const;

    // A finite size of at least `kSmallestArea` pixels.
    static bool isReadablePictureSize(const QSizeF& size);
    // The frame of a picture that covers the canvas, its aspect kept, from
    // the top left; sides rounded to whole pixels.
    static QRectF canvasFillingFrame(const QSizeF& picture, const QSizeF& canvas);

private:
    // Adds a new clip to the main video row and records it; false (counted
    // unreadable) when the project did not take it.
    bool addToMainRow(const engine::QVSourcePtr& clip);

    TracksView& m_tracks;
    QVariantList m_records;
    int m_unreadable = 0;
};

} // namespace app
