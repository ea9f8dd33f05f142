#pragma once

#include "engine/decode/AVFrameData.h"
#include "engine/decode/QVFrame.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

namespace engine {

class QVAVPlayer;

// Still pictures of one media file at chosen times: the thumbnail strips of
// the timeline's clips and the frames of the quick GIF. Files the platform
// player takes are read through its exact-time image generator (pictures of
// that time, fitted into `size` with their proportions kept); others through
// the engine's own decoder (the frame after the one at each time, scaled to
// `size`).
//
// Delivery: every callback runs on the main queue; image callbacks in the
// order of the times, then the complete callback (all frames, in that order),
// then the finished callback. A file that cannot be opened gives a generator
// whose fetches call nothing.
//
// Threads: create, set the size, fetch and cancel on one thread. The fetches
// of a generator run one after another (on the player's image generator, or
// on the generator's own serial queue), so they never share a reader; a
// running fetch still calls its callbacks when the generator is destroyed.
class QVThumbnailGeneral
{
public:
    // Seconds from the start of the file.
    struct TimeRange
    {
        double start = 0;
        double end = 0;
    };
    using CompleteHandler = std::function<void(const QList<QVFramePtr>& frames)>;
    // One frame: `content` is the picture (null when it could not be made),
    // `position` the time asked for.
    using ImageHandler = std::function<void(const QVFramePtr& frame)>;
    using FinishedHandler = std::function<void()>;

    // Null when the path is empty or no file exists there. A file that
    // neither the player nor the decoder opens still gives a generator.
    static std::unique_ptr<QVThumbnailGeneral> initWithFilePath(const QString& path);
    ~QVThumbnailGeneral();
    QVThumbnailGeneral(const QVThumbnailGeneral&) = delete;
    QVThumbnailGeneral& operator=(const QVThumbnailGeneral&) = delete;

    QString filePath() const { return m_filePath; }
    float fps() const { return m_fps; }
    QSizeF videoSize() const { return m_videoSize; }
    float duration() const { return m_duration; }
    // The platform player reading the file; null when the decoder does.
    const std::shared_ptr<QVAVPlayer>& player() const { return m_player; }
    // Whether fetches read anything.
    bool canFetch() const;

    // The size of the pictures: the video fitted into `wanted`, its width
    // raised to the next multiple of 16 above it, its height cut to even.
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& wanted);
    static QSizeF fittedSize(const QSizeF& videoSize, const QSizeF& wanted);

    // The times start, start + step, ... up to end, accumulated in single
    // precision as the range forms take them; start alone when the step is
    // not a positive number.
    static QList<double> timesInRange(const TimeRange& range, float step);

    // Range forms. Steps: 1 / fps without a count or rate; with
    // `totalNumber` and a complete callback (end - start) / totalNumber; with
    // `totalNumber` and image callbacks (end - start) / (totalNumber - 1), the
    // whole range below two; with `rate`, that.
    void fetchThumbnailImagesWithTimeRange(const TimeRange& range, CompleteHandler complete);
    void fetchThumbnailImagesWithTimeRange(const TimeRange& range, int totalNumber, CompleteHandler complete);
    void fetchThumbnailImagesWithTimeRange(const TimeRange& range, float rate, CompleteHandler complete);
    void fetchThumbnailImagesWithTimeRange(const TimeRange& range, int totalNumber, ImageHandler image,
                                           FinishedHandler finished);
    void fetchThumbnailImagesWithTimeRange(const TimeRange& range, ImageHandler image,
                                           FinishedHandler finished);
    void fetchThumbnailImagesWithTimeRange(const TimeRange& range, float rate, ImageHandler image,
                                           FinishedHandler finished);
    void fetchThumbnailImagesWithRange(const TimeRange& range, float rate, CompleteHandler complete,
                                       ImageHandler image, FinishedHandler finished);

    // Times-array forms (seconds, in the order given); any callback may be
    // empty.
    void fetchThumbnailImagesWithTimesArray(const QList<double>& times, CompleteHandler complete,
                                            ImageHandler image, FinishedHandler finished);
    void fetchThumbnailImageWithTimesArray(const QList<double>& times, CompleteHandler complete);
    void fetchThumbnailImagesWithTimesArray(const QList<double>& times, ImageHandler image,
                                            FinishedHandler finished);

    // One picture at `seconds` (through the decoder: a quick one, from the
    // key frame at or before it), made on the caller's thread; null when
    // nothing could be read.
    QImage fetchThumbnailImageAtTime(double seconds);

    // A frame of the record's picture at `position` = its display time: a
    // pixel buffer scaled to `size` and turned upright, or packed RGB turned
    // by its rotation (whose data this call frees).
    QVFramePtr generateFrameWithFrameData(AVFrameData record) const;

    // Stops the fetches asked for so far. Through the player every time still
    // gets its frame, those not made without a picture; through the decoder
    // they stop before their next time and deliver the frames made. Both
    // call their finishing callbacks.
    void cancel();

private:
    struct DecoderPath;

    explicit QVThumbnailGeneral(const QString& path);
    void fetchThroughPlayer(const QList<double>& times, CompleteHandler complete, ImageHandler image,
                            FinishedHandler finished);

    QString m_filePath;
    float m_fps = 0;
    QSizeF m_videoSize;
    float m_duration = 0;
    QSizeF m_size;
    std::shared_ptr<QVAVPlayer> m_player;
    std::shared_ptr<DecoderPath> m_decoderPath;
};

} // namespace engine
