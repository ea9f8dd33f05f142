#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>

#include <memory>

namespace platform::media {

enum class ContainerType { MPEG4, QuickTime, M4V, M4A };
enum class VideoCodec { H264, HEVC, ProRes };
// ProRes flavours, lightest first; 4444 keeps full-resolution colour.
enum class ProResProfile { Proxy, LT, Standard, HQ, FourFourFourFour };
enum class AudioCodec { AAC, PCM16 };

// "mp4"/"MP4" MPEG-4, "mov"/"qt" QuickTime, "m4v" M4V, "m4a" M4A (case
// insensitive); anything else MPEG-4.
ContainerType containerTypeForPath(const QString& path);
// FFmpeg's muxer for the container ("mp4", "mov", "ipod" for M4V and M4A).
const char* muxerName(ContainerType type);

struct VideoSettings
{
    VideoCodec codec = VideoCodec::H264;
    QSize size;                  // the encoded picture; even sides
    qint64 averageBitRate = 0;   // bits per second; 0 lets the encoder choose
    int maxKeyFrameInterval = 0; // frames; 0 lets the encoder choose
    double expectedFrameRate = 30;
    // Time base of the presentation times given to appendVideo: 1/timeScale s.
    int timeScale = 30;
    // The encoder's speed preset: the default keeps up with a live 1080p
    // capture on two cores.
    QString encoderPreset = QStringLiteral("superfast");
    // Only for ProRes, which QuickTime movies alone can hold.
    ProResProfile proResProfile = ProResProfile::Standard;
    // The most B-frames in a row; -1 leaves it to the encoder.
    int maxBFrames = -1;
};

struct AudioSettings
{
    // 16-bit PCM only in QuickTime movies: the MPEG-4 family takes no PCM.
    AudioCodec codec = AudioCodec::AAC;
    int sampleRate = 48000;
    int channels = 2;
    qint64 bitRate = 128000;
};

// Encodes pictures (libx264, libx265 or prores_ks) and sound (AAC, or 16-bit
// PCM in QuickTime) and writes them into an MPEG-4 family file. Pictures of another size are scaled to fit the
// track's size with their aspect ratio kept (black around them), never
// stretched.
//
// While writing, the file is a fragmented movie (see
// setMovieFragmentInterval), so that a writer stopped short by a crash or a
// power cut leaves a file that plays up to shortly before the stop.
//
// Lifecycle: add tracks, start(), append..., finish() (always writes the
// index; a fragmented file becomes a regular one) or cancel() (removes the
// file). A writer that is destroyed while writing finishes its file. All
// members are thread-safe (one internal lock), so pictures and sound may come
// from different threads. Any failure moves the writer to Failed; later
// calls answer false with the error. A failure after start() stops the file
// at once: nothing more is written to it, and a fragmented file is cut back
// to the end of its last complete fragment, so it plays up to there. A
// failed write's error says "Writing failed: " with the reason, which is
// "disk full" (code kErrorDiskFull) when the disk or the user's quota is full
// or the file may not grow; otherwise the code is FFmpeg's for the errno
// value.
class MovieWriter
{
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };

    static constexpr double kDefaultMovieFragmentInterval = 10;
    // The code of a write that failed because the disk (or the user's quota)
    // is full or the file may not grow: the capture layer's disk-full code,
    // which recorders tell apart from other failures.
    static constexpr int kErrorDiskFull = -11807;

    MovieWriter(const QString& path, ContainerType type);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    QString path() const;
    bool addVideoTrack(const VideoSettings& settings, Error* error = nullptr);
    // Returns the sound track's index among sound tracks, or -1.
    int addAudioTrack(const AudioSettings& settings, Error* error = nullptr);

    // At least every this many seconds of media (default 10), the file gets
    // a fragment: the media since the previous one and its index, on the
    // disk (flushed and synced) once it is complete. A writer interrupted at
    // any moment thus leaves a file that plays up to about this long before
    // the interruption, less what the encoders still held. finish() copies
    // the fragments into a regular file with its index in front (see
    // finishFragmentedMovie); when that copy fails, the fragmented file
    // stays, which plays as well. 0 or less: no fragments, the index is
    // written at the end by finish(). Before start(); ignored afterwards.
    void setMovieFragmentInterval(double seconds);
    double movieFragmentInterval() const;

    bool start(Error* error = nullptr);
    // `pts` counts in the video track's time base; times must increase.
    bool appendVideo(const PixelBufferPtr& picture, qint64 pts, Error* error = nullptr);
    // Encodes the previous picture again at `pts` (constant-rate files fill
    // the slots of pictures a source did not deliver).
    bool repeatVideo(qint64 pts, Error* error = nullptr);
    // Interleaved float samples of any rate and channel count; they are
    // converted to the track's format and placed right after the previous
    // ones (sound has no gaps).
    bool appendAudio(int track, const float* samples, int frames, int channels, int sampleRate,
                     Error* error = nullptr);
    // The same, placed at `startFrame` (counted at `sampleRate`) from the
    // start of the track: a gap before it is filled with silence, and what
    // overlaps sound already given is dropped.
    bool appendAudioAt(int track, const float* samples, int frames, int channels, int sampleRate,
                       qint64 startFrame, Error* error = nullptr);
    bool finish(Error* error = nullptr);
    void cancel();

    Status status() const;
    Error error() const;
    qint64 videoFramesWritten() const;
    // Seconds of sound written to the first sound track.
    double audioSecondsWritten() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform::media
