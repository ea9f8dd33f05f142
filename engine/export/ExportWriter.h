#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace engine {

struct ExportRequest;
struct ExportSettings;

// The three 4:2:0 planes of a picture, rows as wide as the picture (the
// chroma rows half as wide, rounded up).
struct ExportPlanarPicture
{
    QByteArray y;
    QByteArray u;
    QByteArray v;
    int width = 0;
    int height = 0;
};

// One finished picture of an export in the form its path made it.
using ExportPicture = std::variant<QImage, platform::media::PixelBufferPtr, ExportPlanarPicture>;

// The file an export writes: pictures and sound blocks in, a complete file
// out. Made open by open(); then writePicture and writeSound from one caller
// at a time, in rising time order; then finish() or abandon() once.
// The writer's own failures while it writes (the transcoder's) go to the
// failure handler given to open(), on the writer's thread.
class ExportWriter
{
public:
    using FailureHandler = std::function<void(platform::Error error)>;
    using FinishHandler = std::function<void(std::optional<platform::Error> error)>;

    enum class Kind
    {
        // The movie writer: takes pixel buffers, ends its track at the last
        // picture's time.
        Movie,
        // The transcoder: takes planes or packed pictures and shows each one
        // step long.
        Transcoder,
        Gif,
    };

    virtual ~ExportWriter() = default;

    // The writer for the request's format at settings.videoPath; null when
    // it cannot be opened, with `error` set unless the failure handler has
    // already had it.
    static std::unique_ptr<ExportWriter> open(const ExportSettings& settings, const ExportRequest& request,
                                              float keyFrameInterval, FailureHandler onFailure,
                                              std::optional<platform::Error>* error);

    virtual Kind kind() const = 0;
    // Samples per sound block the writer wants.
    virtual int audioFrameLength() const = 0;
    // A form the writer does not take is left out.
    virtual void writePicture(const ExportPicture& picture, float time) = 0;
    // A finished picture made as an image, meant as a picture of `size`
    // pixels (truncated to whole pixels). The movie writer takes the image
    // whole, as a pixel buffer; the transcoder takes exactly `size` from its
    // top left corner, padded with transparent pixels where the image is
    // smaller; a GIF takes the image as its next frame.
    virtual void addFrameWithImageRef(const QImage& image, float time, QSizeF size) = 0;
    virtual void writeSound(const std::int16_t* samples, int count, float time) = 0;
    // Completes the file; `done` arrives once, on any thread.
    virtual void finish(FinishHandler done) = 0;
    // Stops writing and lets the file go unfinished (the caller removes it).
    virtual void abandon() = 0;
};

} // namespace engine
