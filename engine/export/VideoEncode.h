#pragma once

#include "engine/decode/AVFrameData.h"
#include "platform/media/FFmpegHandles.h"

#include <QString>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>

struct AVStream;

namespace engine {

// What a probe learnt about an input file. Fields the probe did not reach
// keep their zero values, so a caller may use a partly filled record.
struct FileEncodeInfo
{
    std::int32_t videoCodecId = 0; // FFmpeg's AVCodecID
    float videoWidth = 0;
    float videoHeight = 0;
    // Bit rates: as the stream states them, or for a stream that states none
    // its share of the container's rate. The video's is 1000 when that comes
    // to less than 1000 bit/s.
    std::int64_t videoBitRateKbps = 0;
    float frameRate = 0;               // at most 60
    float duration = 0;                // whole seconds; negative when the container states none
    float measuredKeyFrameInterval = 0; // video packets before the second key frame
    std::int32_t audioCodecId = 0;      // 0 without an audio stream
    std::int32_t sampleRate = 0;
    QString channelsName; // "Stereo" or "Mono"; empty when no audio stream was opened
    std::int64_t audioBitRateKbps = 0;
    std::int32_t rotation = 0; // clockwise degrees, 0-359
};

// The owner's report function: owner, finished, failed, message, progress
// (0-1). Failed takes precedence over finished.
using QVTranscodeCallback = void (*)(void* owner, bool finished, bool failed, const QString& message, float progress);

// The engine's transcoder on the FFmpeg libraries. One object serves one
// probe or one output of pushed frames, then is closed; it is not reopened.
//
// Probing: construct; set audioOnly; probeInput(); read encodeInfo(); close().
// Pushed frames: construct; set keyFrameInterval and, when no audio codec is
// chosen, useDefaultAudioCodec; openOutput(); read audioFrameSize() and push
// audio in blocks of exactly that many samples per channel; push video and
// audio in time order; finish().
//
// Threads: one thread drives the object at a time, except that video and
// audio may be pushed from two threads (packets reach the file under the
// object's lock) and cancel() may be called from anywhere. The owner deletes
// the object; the destructor closes whatever is still open.
class VideoEncode
{
public:
    enum class ProbeMode {
        CountKeyFrames, // decode from the start to measure the key-frame interval
        SkipKeyFrames,  // streams only: for callers that need no interval
    };

    VideoEncode();
    ~VideoEncode();
    VideoEncode(const VideoEncode&) = delete;
    VideoEncode& operator=(const VideoEncode&) = delete;

    // Sends the FFmpeg libraries' log lines to the program's FFmpeg log file.
    // The callback is process-wide, so the application installs it once at
    // start-up; no transcoder does it. Thread-safe.
    static void installLogCallback();
    // The callback itself (av_log_set_callback's signature): writes every
    // line it gets; the command tool in front of it keeps to the log levels.
    static void logCallback(void* object, int level, const char* format, va_list arguments);

    // Fields callers set before use.
    bool audioOnly = false;            // no video stream is probed, read or written
    bool useDefaultAudioCodec = false; // no audio codec name means AAC; probing skips audio
    float keyFrameInterval = 0;        // requested key-frame distance in frames

    // Opens `path` and fills encodeInfo(). Empty on success, else the error
    // text. The input stays open until close().
    QString probeInput(const QString& path, ProbeMode mode = ProbeMode::CountKeyFrames);
    const FileEncodeInfo& encodeInfo() const { return m_info; }

    // Creates the output file: one video stream (none when `videoCodec` is
    // empty, which makes the output audio-only and ignores size and frame
    // rate) and one audio stream (none for a container that holds no sound,
    // as GIF). After a probe the picture keeps the input's shape and turn
    // inside the asked size. Bit rates in kbit/s. On failure `report` (when
    // given) gets finished false, failed true and the error text, the object
    // is closed, the half-made file is removed, and false is returned.
    bool openOutput(const QString& outputPath, const QString& videoCodec, int videoBitRateKbps,
                    const QString& audioCodec, int sampleRate, float width, float height, float frameRate,
                    const QString& channelLayout, int audioBitRateKbps, QVTranscodeCallback report = nullptr,
                    void* owner = nullptr);
    // The error text of the last failed open or finish, empty after a
    // successful open.
    const QString& lastError() const { return m_lastError; }
    // The encoded picture size chosen by openOutput().
    float outputWidth() const { return m_outputWidth; }
    float outputHeight() const { return m_outputHeight; }
    // Samples per channel of each audio block openOutput() wants.
    int audioFrameSize() const { return m_audioFrameSize; }

    // Encodes a picture at frame.time (seconds), scaled to the output size
    // when it differs. Kinds: PlanarYUV420, BiPlanarYUV420,
    // PixelBufferPicture, and PackedRGB as 3 or 4 bytes a pixel (told by
    // `size`). The record stays the caller's; nothing is kept after return.
    void addVideoFrame(AVFrameData frame);
    // Encodes one block of interleaved signed 16-bit samples at `time`
    // seconds: block n of the output stands for n x samplesPerChannel /
    // sampleRate seconds, a block ahead of the count leaves a gap, one behind
    // it follows the last. The samples stay the caller's.
    void addAudioSamples(const std::int16_t* samples, int samplesPerChannel, int sampleRate, int channels,
                         float time);

    // Pads and encodes the sound still waiting, drains both encoders, writes
    // the trailer and closes. True when the trailer was written.
    bool finish();
    // Releases every context; a second call does nothing. The probe results
    // stay readable.
    void close();
    // Only sets the cancel flag, which stays set. Thread-safe.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    // FFmpeg's codec id (AVCodecID) for one of the catalogue's codec display
    // names; 0 for an unknown or empty name.
    static int codecIdForName(const QString& name);
    // The text after the last dot of `path`; the whole path without a dot.
    static QString fileExtension(const QString& path);
    static bool containsText(const QString& text, const QString& part);

    // The audio block index addAudioSamples() has reached (the next block's).
    std::int64_t audioBlockIndex() const { return m_audioBlockIndex; }

private:
    struct State;

    QString openOutputStreams();
    QString openVideoStream();
    QString openAudioStream();
    void encodeVideoFrame(AVFrame* frame);
    void scaleAndEncodeVideoFrame(AVFrame* frame);
    void encodeAudioFrame(AVFrame* frame);
    void encodeFifoFrames(bool flushing);
    void drainEncoder(AVCodecContext* codec, int streamIndex);
    void writePacket(AVPacket* packet);

    FileEncodeInfo m_info;
    std::unique_ptr<State> m_state;
    QString m_lastError;
    float m_outputWidth = 0;
    float m_outputHeight = 0;
    int m_audioFrameSize = 0;
    std::int64_t m_audioBlockIndex = 0;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_writeLock;
};

} // namespace engine
