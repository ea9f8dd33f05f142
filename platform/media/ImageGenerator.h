#pragma once

#include "platform/foundation/Error.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>

namespace platform::media {

// Pictures of a media file's first picture track at chosen times, read
// through the "file" protocol only. With zero tolerances a time gives the
// first picture that starts at or after it (as ffmpeg's "-ss t" input seek
// does); a time past the last picture gives the last picture. Pictures come
// as stored (BGRA32, not turned by the display matrix), scaled down to fit
// inside the maximum size with their aspect kept.
//
// Every request runs on the generator's one worker thread, one after
// another in the order asked, so its decoder is never shared; while more are
// waiting, the worker decodes a few pictures ahead and has them converted on
// threads of their own. Every request completes: with a picture, an error,
// or, after cancelAllImageGeneration() or the generator's destruction, as
// cancelled. Completion handlers run on the worker thread, in the order
// asked. Ascending times read on through the file and seek only where that
// is cheaper. The settings and calls are thread-safe.
class ImageGenerator
{
public:
    enum class Result { Succeeded, Failed, Cancelled };
    enum class ApertureMode { CleanAperture, ProductionAperture, EncodedPixels };

    // `requestedTime` as asked, `actualTime` the picture's own time (NaN
    // without a picture).
    using CompletionHandler = std::function<void(double requestedTime, const QImage& image, double actualTime,
                                                 Result result, const Error& error)>;

    // Opens the file; a file that cannot be opened fails every request.
    explicit ImageGenerator(const QString& path);
    // Cancels what is waiting, waits for the running request and completes
    // every request before it returns, its worker thread joined. Destroyed
    // from one of its own completion handlers, it cannot wait for itself:
    // the worker completes the rest, as cancelled, after it returns.
    ~ImageGenerator();
    ImageGenerator(const ImageGenerator&) = delete;
    ImageGenerator& operator=(const ImageGenerator&) = delete;

    // The first picture track's stored size and display matrix (empty and
    // identity without one).
    QSize naturalSize() const;
    QTransform preferredTransform() const;

    // An empty size (the default) keeps the stored size.
    QSize maximumSize() const;
    void setMaximumSize(QSize size);
    // How far before and after the time the picture may start (seconds),
    // both infinite by default. A picture that starts up to the tolerance
    // before the time is taken as it comes, which spares decoding (the key
    // picture before the time, with the default); otherwise the first
    // picture that starts at or after the time, whatever the tolerance after.
    double requestedTimeToleranceBefore() const;
    void setRequestedTimeToleranceBefore(double seconds);
    double requestedTimeToleranceAfter() const;
    void setRequestedTimeToleranceAfter(double seconds);
    // Stored only: the files read here carry no aperture of their own, so
    // every mode gives the stored pixels.
    ApertureMode apertureMode() const;
    void setApertureMode(ApertureMode mode);

    // The picture at `time`, waiting for the requests asked before; a null
    // image and `error` set when there is none. From a completion handler it
    // runs at once.
    QImage copyImageAtTime(double time, double* actualTime = nullptr, Error* error = nullptr);
    // One completion per time, in the order given.
    void generateImagesAsynchronously(const QList<double>& times, CompletionHandler handler);
    // Completes every request not yet served as cancelled, on the worker
    // thread, in order.
    void cancelAllImageGeneration();

private:
    class Private;
    std::shared_ptr<Private> d;
};

} // namespace platform::media
