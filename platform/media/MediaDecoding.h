#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>

struct AVStream;

namespace platform::media {

// The demux-and-decode steps that every reader of media files in this layer
// shares: opening a file for demuxing, opening a track's decoder, feeding it
// and timing what comes out, and turning pictures into BGRA32 buffers.

struct MediaInputOptions
{
    // Reads through FFmpeg's "file" protocol and nothing else, so that a
    // path never reaches the network or another program.
    bool fileProtocolOnly = false;
    // Called often while FFmpeg blocks on the input, with `interruptOpaque`;
    // answering non-zero gives up. Both must outlive the input.
    int (*interruptCallback)(void* opaque) = nullptr;
    void* interruptOpaque = nullptr;
};

// Opens `path` and reads its stream information. Errors carry `errorDomain`.
InputFormatPtr openMediaInput(const QString& path, const QString& errorDomain, Error* error,
                              MediaInputOptions options = {});

// A decoder for `stream`; `threaded` lets FFmpeg decode on as many threads as
// it sees fit. Null when the codec is unknown or refuses the stream.
CodecContextPtr openStreamDecoder(const AVStream* stream, bool threaded = false);
// A decoder for playing `stream` at its own pace, on
// realTimeDecoderThreads() threads. Null as for openStreamDecoder().
CodecContextPtr openRealTimeDecoder(const AVStream* stream);
// Threads that decode pictures of `width` x `height` at `frameRate` a second
// with room to spare, given `cpuCount` processors: one for every 1080p30
// worth of pixels a second, at most cpuCount + 1 (FFmpeg's own choice), 0
// (FFmpeg chooses) when the size or rate is unknown. Frame threading costs
// CPU time on every picture, so a player that only has to keep up takes the
// fewest threads that do.
int realTimeDecoderThreads(int width, int height, double frameRate, int cpuCount);

// Sends `packet` (null: the end of the stream, which drains the decoder) and
// hands every frame the decoder then has ready to `frame`, which answers
// false to stop. `scratch` receives the frames and is unreferenced after
// each. Answers false when `frame` stopped.
bool decodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* scratch,
                  const std::function<bool(AVFrame*)>& frame);

// Whether the file is of a family that the player, the image generator and
// the asset reader open: the QuickTime/MP4 family, MPEG program streams and
// plain audio files (mp3, wav, aiff, caf, aac, ac3).
bool isPlayerFormat(const AVFormatContext* input);
// The same for a demuxer's name as libavformat gives it.
bool isPlayerFormat(const QByteArray& demuxerName);

// The track's display matrix (identity when it has none) as a transform of
// its stored picture.
QTransform displayTransform(const AVStream* stream);

// A decoded frame's time in seconds, counted from `originSeconds`; NaN when
// the frame carries no time.
double frameSeconds(const AVStream* stream, const AVFrame* frame, double originSeconds);

// Converts decoded pictures to BGRA32 buffers of a chosen size, keeping its
// conversion contexts between pictures of one kind. One thread at a time.
class PictureScaler
{
public:
    // Smooth filters best for stills; Fast keeps up with playback. Batch,
    // for long runs of stills, has Smooth's filters but shrinks or enlarges
    // a picture in its own colour format and converts the colours at the new
    // size: half the work of doing both at once, for colour detail no finer
    // than the new size's own.
    enum class Quality { Smooth, Fast, Batch };

    explicit PictureScaler(Quality quality = Quality::Smooth);
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // An empty `size` keeps the picture's own. Null when the conversion fails.
    PixelBufferPtr scale(const AVFrame* picture, QSize size = {});

private:
    class Step;

    // The picture at `size` in its own format; null when that fails.
    const AVFrame* resized(const AVFrame* picture, QSize size, int flags);

    Quality m_quality;
    std::unique_ptr<Step> m_resize;
    std::unique_ptr<Step> m_colours;
    // The picture at the new size in its own format, between the steps.
    FramePtr m_resized;
};

} // namespace platform::media
