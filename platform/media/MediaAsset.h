#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

namespace platform::media {

struct MediaTrackInfo
{
    int streamIndex = -1;
    MediaType mediaType = MediaType::Video;
    QString codecName;
    QSize size;            // pictures, as stored
    QTransform preferredTransform; // pictures: the display matrix
    double frameRate = 0;  // pictures: the average rate
    qint64 frameCount = 0; // as the container counts them (0 when unknown)
    int channels = 0;      // sound
    int sampleRate = 0;    // sound
    double duration = 0;   // seconds
};

// What a media file holds, read with libavformat. Every call opens the file
// afresh, so the class has no state and every member is thread-safe.
class MediaAsset
{
public:
    static std::optional<MediaAsset> open(const QString& path, Error* error = nullptr);
    // What an input that the caller has opened holds.
    static MediaAsset describe(const QString& path, const AVFormatContext* input);

    QString path() const { return m_path; }
    QString formatName() const { return m_formatName; }
    double duration() const { return m_duration; }
    QList<MediaTrackInfo> tracks() const { return m_tracks; }
    QList<MediaTrackInfo> tracksWithMediaType(MediaType type) const;

    // Decodes the first picture track from the start; `frame` gets each
    // picture (BGRA32) with its time in seconds and answers false to stop.
    static bool readVideoFrames(const QString& path,
                                const std::function<bool(const PixelBufferPtr& frame, double seconds)>& frame,
                                Error* error = nullptr);
    // The first picture at or after `seconds`; a null image when there is none.
    static QImage imageAt(const QString& path, double seconds, Error* error = nullptr);
    // The first sound track decoded to mono float samples at its own rate.
    static bool readAudioMono(const QString& path, std::vector<float>* samples, int* sampleRate,
                              Error* error = nullptr);

private:
    QString m_path;
    QString m_formatName;
    double m_duration = 0;
    QList<MediaTrackInfo> m_tracks;
};

} // namespace platform::media
