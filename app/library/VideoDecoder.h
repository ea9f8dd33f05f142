#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaAsset.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::media {
class ImageGenerator;
}

namespace app {

// Still pictures of a movie at a list of times, upright (turned as the
// movie asks to be shown) and scaled down to fit a maximum size, for the
// GIFs the recordings window and the player window make.
//
// Two fetches, both returning at once; their set-up runs on a global queue
// and holds the decoder weakly: a decoder gone by then delivers nothing.
// - The batch fetch takes every picture at exactly its time; the pictures
//   come as they are ready, in the order asked, on the generator's thread.
// - The sequential fetch takes one picture after the other within 1/11 s of
//   its time, each delivered on the main thread before the next is made.
// A picture that cannot be made comes without image, with the generator's
// error; a time past the end gives the last picture.
//
// The generator is made by the first fetch and kept, so the size and
// tolerances of the latest fetch apply to it: run one fetch at a time.
// Owned through a shared pointer; the accessors are thread-safe.
class VideoDecoder : public std::enable_shared_from_this<VideoDecoder>
{
public:
    // The picture's index among those delivered by its fetch, the picture
    // (null without one), the generator's error (none with a picture) and
    // the time asked.
    using Completion = std::function<void(qint64 index, const QImage& image,
                                          const std::optional<platform::Error>& error, float time)>;

    static constexpr QSizeF kDefaultMaximumSize{1024, 768};

    // A decoder for the movie at `path`; null when the file cannot be read
    // as media.
    static std::shared_ptr<VideoDecoder> decoderWithVideoPath(const QString& path);
    ~VideoDecoder();

    QString videoPath() const;
    // Serves another file from now on; true when it can be read as media.
    bool setVideoPath(const QString& path);
    std::optional<platform::media::MediaAsset> urlAsset() const;
    // Null before the first fetch.
    std::shared_ptr<platform::media::ImageGenerator> generator() const;

    // The movie's length in seconds.
    float duration() const;

    void asyncFetchImageWithtimes(const QList<double>& times, const QSizeF& maximumSize, Completion complention);
    void asyncFetchImageWithtimes(const QList<double>& times, Completion complention);
    void fetchImageWithtimes(const QList<double>& times, const QSizeF& maximumSize, Completion complention);
    void fetchImageWithtimes(const QList<double>& times, Completion complention);

private:
    using SetUpWork =
        std::function<void(VideoDecoder& self, const std::shared_ptr<platform::media::ImageGenerator>& generator)>;

    VideoDecoder() = default;
    // The set-up both fetches share, on a global queue; `work` follows
    // there while the decoder is held, unless it has gone by then.
    void setUpThen(const QSizeF& maximumSize, SetUpWork work);
    // The generator, made on first use, set up for pictures within
    // `maximumSize` once turned upright.
    std::shared_ptr<platform::media::ImageGenerator> preparedGenerator(const QSizeF& maximumSize);

    mutable std::mutex m_lock;
    QString m_videoPath;
    std::optional<platform::media::MediaAsset> m_urlAsset;
    std::shared_ptr<platform::media::ImageGenerator> m_generator;
};

} // namespace app
