#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace platform::media {

// A picture the asset reader hands out: BGRA32 at the output's size.
struct AssetReaderVideoSample
{
    PixelBufferPtr pixelBuffer;
    double presentationTime = 0; // seconds of the file
    double duration = 0;
};

// A piece of sound the asset reader hands out: signed 16-bit mono samples at
// the output's rate, in machine byte order.
struct AssetReaderAudioSample
{
    QByteArray samples;
    double presentationTime = 0; // seconds of the file, of the first sample
    double duration = 0;

    int sampleCount() const { return int(samples.size() / qsizetype(sizeof(std::int16_t))); }
};

// Reads one media file from a start time forward, once: decoded pictures of
// its first picture track and decoded sound of its first sound track, each
// through an output of its own that the caller pulls from. Opens the families
// that the player opens (see isPlayerFormat), through the "file" protocol.
//
// Lifecycle: open(), then the time range and the outputs, then
// startReading(); the outputs hand out samples in time order until the range
// or the file ends. The status is Reading from startReading() on; Completed
// once every output has handed out its last sample; Failed on a read error
// (error() says why); Cancelled after cancelReading(). Only a reader that is
// Reading hands out samples; there is no seek.
//
// Times are seconds from the start of the file. Not thread-safe: one caller
// uses a reader at a time (its two outputs may be pulled alternately).
class AssetReader
{
public:
    enum class Status { Unknown, Reading, Completed, Failed, Cancelled };

    // A reader of `path`; null, with `error` set, when the file cannot be
    // opened or is of another family.
    static std::unique_ptr<AssetReader> open(const QString& path, Error* error = nullptr);
    ~AssetReader();
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    // The file's length.
    double duration() const { return m_asset.duration(); }
    // The first picture and sound tracks, when there are such.
    std::optional<MediaTrackInfo> videoTrack() const;
    std::optional<MediaTrackInfo> audioTrack() const;

    // The part read: `duration` seconds from `start` (infinite: to the end).
    // Changes only before reading; false otherwise.
    bool setTimeRange(double start, double duration);
    double timeRangeStart() const { return m_rangeStart; }
    double timeRangeDuration() const { return m_rangeDuration; }

    // Outputs, added before reading: pictures of the first picture track at
    // `size` (empty: the stored size), sound of the first sound track at
    // `sampleRate`. False when the track is missing, reading has begun or the
    // output exists.
    bool addVideoOutput(QSize size);
    bool addAudioOutput(int sampleRate);

    // Positions the outputs at the range's start; false (and Failed) when
    // that fails, false without change when not Unknown.
    bool startReading();
    // Stops a reader that is Reading; its outputs hand out nothing more.
    void cancelReading();
    Status status() const { return m_status; }
    Error error() const { return m_error; }

    // The next sample of an output; nothing once it has handed out its last
    // one or the reader is not Reading.
    std::optional<AssetReaderVideoSample> copyNextVideoSample();
    std::optional<AssetReaderAudioSample> copyNextAudioSample();

private:
    class TrackOutput;
    template <typename Sample> class QueuedOutput;
    class VideoOutput;
    class AudioOutput;

    AssetReader() = default;
    // Settles the status after an output has pulled.
    void outputPulled(const TrackOutput& output);

    QString m_path;
    MediaAsset m_asset;
    Status m_status = Status::Unknown;
    Error m_error;
    double m_rangeStart = 0;
    double m_rangeDuration = std::numeric_limits<double>::infinity();
    std::unique_ptr<VideoOutput> m_videoOutput;
    std::unique_ptr<AudioOutput> m_audioOutput;
};

} // namespace platform::media
