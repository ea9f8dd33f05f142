#pragma once

#include "engine/decode/AVFrameData.h"
#include "engine/decode/AudioByteControl.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/PlayerVideoDecoder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct AVStream;

namespace soundtouch {
class SoundTouch;
}

namespace engine {

// A size of two single-precision floats.
struct QVSize
{
    float width = 0;
    float height = 0;
};

// The input sound stream's properties, as FFmpeg reports them.
struct AudioParameter
{
    std::int32_t codecId = 0; // FFmpeg's codec id
    std::int32_t sampleRate = 0;
    std::int32_t channels = 0;
    std::int32_t sampleFormat = 0; // an AVSampleFormat value
    std::int64_t bitRate = 0;
};

// The sound container's tags and its attached picture (cover art).
struct AudioDescriptionInfo
{
    QString artist;
    QString album;
    QString title;
    QString year;
    QString taggingTime;
    QByteArray coverData;
    bool hasAudioContainer = false; // the sound container opened
};

// One embedded subtitle stream that the decoder can read.
struct SubtitleTrack
{
    QByteArray assHeader; // the ASS script header with its styles
    QString name;         // the "language" tag, else "subtitle<n>"
};

// One rectangle of a decoded subtitle packet: its track's name and its ASS
// event line; both empty for a rectangle that is not ASS text (a bitmap).
struct SubtitleEvent
{
    QString name;
    QString text;
};

// The engine's own media decoder on the FFmpeg libraries: timed pictures and
// sound of a local file, forwards and backwards, at variable speed, with
// seeks and embedded subtitles.
//
// Lifecycle: construct; set audioFrameSize and the pixel-buffer hook; call
// openFile() once (video, sound or both open); read (video on the owner's
// video queue, sound on its audio queue, subtitles on a queue of their own);
// close() or destroy. A decoder is opened once: an owner that needs a fresh
// position makes a second decoder.
//
// Threads: openFile(), duration(), countedDuration() and close() run on the
// owner's thread while nothing else reads. Video reading, conversions and
// reverse filling run on one queue; seeks may come from another thread while
// that queue reads: they wait for the video reader (`videoBusy`) and give up
// when seekInterrupting() asks them to. Sound reads return nothing while a
// seek moves the sound (`audioSeeking`). The reverse list has its own lock.
//
// Inputs open through FFmpeg's "file" protocol only: a file never makes the
// decoder fetch an address. Failures return false, an empty record or an
// empty list, and log their messages to the "vd.decode" category.
class VideoDecode
{
public:
    VideoDecode();
    ~VideoDecode();
    VideoDecode(const VideoDecode&) = delete;
    VideoDecode& operator=(const VideoDecode&) = delete;

    // ---- Opening and stream information --------------------------------

    // Samples per channel of each sound piece handed out; set before openFile.
    void setAudioFrameSize(int samples) { m_audioFrameSize = samples; }
    int audioFrameSize() const { return m_audioFrameSize; }
    // Announces the references that records take on and give up on pixel
    // buffers; set before openFile.
    void setPixelBufferHook(PixelBufferHook hook) { m_pixelBufferHook = std::move(hook); }
    const PixelBufferHook& pixelBufferHook() const { return m_pixelBufferHook; }
    // Multiplier from frameRate to indexRate; set before openFile.
    void setRateFactor(float factor) { m_rateFactor = factor; }
    // Names of the hardware device types to try (FFmpeg's own list unless
    // set); set before openFile.
    void setHardwareDeviceTypeNames(QStringList names) { m_hardwareDeviceTypeNames = std::move(names); }

    // Opens `path` with its sound to be delivered as `channels` interleaved
    // signed 16-bit channels at `sampleRate` Hz. True when video or sound
    // opened; false for more channels than the stretcher takes (15).
    bool openFile(const QString& path, int channels, int sampleRate);
    // The container's length in seconds (the video container's, the sound
    // container's when video failed); 0 when it gives none.
    float duration() const;
    // The length from counting the video packets from the current position
    // on, divided by frameRate: the fallback for containers without a length.
    float countedDuration();
    // The video decoder's picture size; (0, 0) without one.
    QVSize videoSize() const;
    // Releases everything; the decoder may not be opened again.
    void close();

    // The frame rate (at most 60) and the time base of `stream` (seconds per
    // tick): the stream's, else `codec`'s (may be null), else
    // `defaultTimeBase`. Either output may be null. Thread-safe.
    static void streamFrameRate(const AVStream* stream, const AVCodecContext* codec, float* frameRate,
                                double* timeBase, double defaultTimeBase);
    // A decoder context made from the stream's parameters, not yet opened;
    // null when FFmpeg has no decoder for the stream. Thread-safe.
    static platform::media::CodecContextPtr streamCodec(const AVStream* stream);
    // The hardware device types FFmpeg was built with. Thread-safe.
    static QStringList hardwareDeviceTypeNames();
    // The decoders to try for a codec (FFmpeg's codec id), in order: of
    // `deviceTypeNames`, the VideoToolbox device for MPEG-4 part 2, H.264 and
    // HEVC, then "" for software decoding. Thread-safe.
    static QStringList decoderCandidates(const QStringList& deviceTypeNames, int avCodecId);
    // Threads of software decoding for `cpuCount` logical processors:
    // min(cpuCount + 1, 16), 1 when the count is not positive.
    static int softwareThreadCount(int cpuCount);

    float frameRate() const { return m_frameRate; }
    float indexRate() const { return m_indexRate; }
    // Output frames a second that readNextFrame steps through; the player
    // sets it to the rate it shows pictures at.
    void setIndexRate(float rate) { m_indexRate = rate; }
    QVSize outputSize() const { return m_outputSize; }
    void setOutputSize(QVSize size) { m_outputSize = size; }
    bool videoFailed() const { return m_videoFailed; }
    float rotation() const { return m_rotation; } // degrees, in [-0.9, 359.1)
    const AudioParameter& audioParameter() const { return m_audioParameter; }
    const AudioDescriptionInfo& description() const { return m_description; }
    QString extension() const { return m_extension; }
    // A video read, reverse window or seek holds the video decoder.
    // Thread-safe.
    bool videoBusy() const { return m_videoBusy; }
    // Threads of the open video decoder; 0 without one.
    int decoderThreadCount() const;
    // Hardware device the video decoder opened on; "" for software.
    QString decoderDeviceName() const { return m_decoderDeviceName; }

    // ---- Video reading (the owner's video queue) ------------------------

    // How a read is paced: RealTime for play that goes on at no more than
    // the file's own pace, which a decoder on few threads keeps up with.
    enum class ReadPace { Free, RealTime };
    // Advances to the next output frame; false at the end of the file.
    bool readNextFrame(ReadPace pace = ReadPace::Free);
    // Makes the frame shown at output time `t` current.
    bool readFrameAtTime(float t);
    // The current frame as YUV 4:2:0 planes (or a transferred hardware frame).
    // With `borrowPlanes` a frame already packed at the output size lends
    // its planes (planesBorrowed) instead of copying them, together with a
    // reference on the picture (pixelBuffer) that keeps them valid past the
    // next read for as long as it is held.
    AVFrameData currentVideoFrame(bool borrowPlanes = false);
    // The current frame as packed RGB24 at the output size.
    AVFrameData currentRGBFrame();
    // With mode 2 a packed-RGB record carries presetTime as its display time.
    void setRgbTimeMode(int mode) { m_rgbTimeMode = mode; }
    void setPresetTime(double seconds) { m_presetTime = seconds; }

    // Output time (the speed-changed timeline) to source time and back.
    double outputToSourceTime(double t) const;
    double sourceToOutputTime(double s) const;
    // Where reading stands, in the file's own times (from its first
    // picture, as seeks take them).
    double currentFileTime() const;
    std::int64_t frameIndex() const { return m_frameIndex; }
    float startOffset() const { return float(m_startOffset); }

    // ---- Seeking and variable speed -------------------------------------

    // Moves video (to the frame at `t` when accurate, else to the key frame
    // at or before it) and sound to `t` on the file's clock. False for Flash
    // video in ".swf", on a stop request (unless ignoreStop) and when sound
    // must move without a sound container.
    bool seek(bool accurate, bool ignoreStop, float t);
    bool seekUnlessStopped(bool accurate, float t);
    // Makes every running or waiting seek give up, then seeks; the owner
    // calls clearStop() afterwards. Thread-safe.
    bool seekInterrupting(float t);
    void clearStop();
    bool seekMapped(bool accurate, bool ignoreStop, float t);
    // Runs in every seek while it moves the sound (the sound lock held,
    // audioSeeking set): a point where tests read meanwhile.
    void setAudioSeekProbe(std::function<void()> probe) { m_audioSeekProbe = std::move(probe); }
    // Decodes to source time `t` unless the current frame covers it.
    bool seekAndDecode(float t);

    // Replaces the speed segments (sorted by sourceStart) and moves to
    // output time `t`.
    void setSpeedSegments(std::vector<AVSpeedNode> segments, float t);
    void setSpeed(float speed, float t);
    void setSpeeds(float base, float current, float t);
    float speedAtOutputTime(double t) const;
    float speedAtSourceTime(double s) const;
    float speedAt(double t) const;
    float speedAtSource(double s) const;
    float baseSpeed() const { return m_baseSpeed; }
    float currentSpeed() const { return m_currentSpeed; }

    std::int64_t frameIndexAt(double t) const;
    std::int64_t frameIndexForSourceTime(double s) const;
    double sourceTimeOfIndex(std::int64_t index) const;
    double timeOfIndex(std::int64_t index) const;
    // The stream time of a decoded video frame.
    double frameTime(const AVFrame& frame) const;
    static std::int64_t nowMilliseconds();

    // The first sound packet at or after `t`: its timestamp and time.
    struct AudioTimestamp
    {
        std::int64_t timestamp = 0;
        double time = 0;
    };
    std::optional<AudioTimestamp> audioTimeAfter(double t);

    // ---- Sound reading (the owner's audio queue) ------------------------
    // Records of signed 16-bit interleaved samples; each record's `data` is
    // malloc'd and freed by the receiver. An empty list: nothing this time.

    std::vector<AVFrameData> readAudioAtTime(bool sourceTimes, bool reverse, float t);
    std::vector<AVFrameData> readNextAudio(bool sourceTimes, bool reverse);
    std::vector<AVFrameData> convertCurrentAudio(bool sourceTimes, bool reverse);
    std::vector<AVFrameData> readAudioAt(bool sourceTimes, float t);
    std::vector<AVFrameData> readNextAudioForward(bool sourceTimes);
    // The next decoded frame through the stretcher; `size` -1 when none.
    AVFrameData readNextAudioSequential();
    // A zeroed record; none when there is no sound.
    std::optional<AVFrameData> emptyAudioFrame() const;
    // Sets the window of the range readers.
    void setAudioRange(float start, float end, int mode, int step);
    std::vector<AVFrameData> readAudioInRange(bool& end);
    std::vector<AVFrameData> readAudioInRangeStereo(bool& end);
    float audioFrameDuration() const;
    AVFrameData silentAudioFrame() const;
    std::vector<AVFrameData> silentAudioAtTime(float t);
    // The sound decoder already gives the output format.
    bool isOutputFormat() const;

    // ---- Reverse playback (the owner's video queue; fetches from its
    // display path) -----------------------------------------------------

    void beginReverse(float from, float length);
    void prepareReverse(float from, float length, float elapsed);
    AVFrameData reverseFrameAtTime(float elapsed);
    AVFrameData fetchReverseFrame(float elapsed);
    void refillReverseFrames();
    void stopReverse();
    void clearReverseFrames();
    // Takes the newest frame off the list as RGBA pixels in `data` (av_malloc'd,
    // rows of stride0 = 4 x width bytes; the receiver frees it with av_free);
    // an empty record when the list is empty.
    AVFrameData popReverseRGBAFrame();
    // The same for the frame within 0.2 s of duration() - t, dropping newer
    // ones; an empty record when none is.
    AVFrameData popReverseRGBAFrameAt(float t);
    float reverseDuration() const;
    // Waits until the list holds a frame, the floor is reached or
    // stopReverse() is called.
    void waitForReverseFrames();

    // ---- Embedded subtitles (a queue of their own) ----------------------

    using SubtitleCallback = std::function<void(const QString& trackName, const QString& assText)>;
    void setSubtitleCallback(SubtitleCallback callback) { m_subtitleCallback = std::move(callback); }
    std::vector<SubtitleTrack> openSubtitleStreams(const QString& path);
    std::vector<SubtitleEvent> decodeNextSubtitle(bool& end);
    void decodeAllSubtitles();
    int subtitleCount() const;
    QStringList subtitleNames() const;

private:
    // ---- Opening --------------------------------------------------------
    bool openVideoStream();
    bool openVideoDecoder(AVStream* stream);
    bool openAudioStream(const QByteArray& path);
    bool openAudioDecoder(AVStream* stream);
    void readContainerTags();
    float streamRotation(const AVStream* stream) const;

    // ---- Video reading and conversion (shared by seeks and reverse) -----
    // The next packet of the video stream (others are dropped); takes
    // startOffset from the first one. Null at the end or on a read error.
    platform::media::PacketPtr readVideoPacket();
    double packetTime(const AVPacket& packet) const;
    double packetLength(const AVPacket& packet) const;
    double frameLength(const AVFrame& frame) const;
    // Makes the frame at source time `s` current, decoding on when the
    // current one does not cover it.
    bool showFrameAt(double s, ReadPace pace = ReadPace::Free);
    enum class ForwardResult { Reached, Ended, Stopped };
    // Decodes forward until the current frame is the one shown at source
    // time `s` (accurate) or the first frame decoded (not accurate). Every
    // frame decoded on the way becomes current, so at the end of the file the
    // last one stays. A stop request ends it unless ignoreStop.
    ForwardResult decodeForwardTo(double s, bool accurate, bool ignoreStop, ReadPace pace = ReadPace::Free);
    // Makes the decoder's next frame current; false when it has none ready.
    bool receiveVideoFrame();
    // Publishes the current frame's neighbours for the sound reader.
    void publishShownFrame();
    // Whether the current frame ends the search for source time `s`.
    bool currentFrameReaches(double s, bool accurate) const;
    bool hasVideoFrame() const;
    void flushVideoDecoder();
    // Packets went to the video decoder since its last flush: a flush of a
    // decoder that holds nothing only costs time (its threads are stopped).
    bool m_videoDecoderHoldsPackets = false;
    // Moves the video container to a key frame at or before source time `s`.
    void repositionVideo(double s);
    bool currentFrameCovers(double s) const;

    // Claims the video reader: waits while another holds it; false when a
    // stop request comes meanwhile (unless ignoreStop).
    bool claimVideo(bool ignoreStop);
    // Claims it only when nobody holds it.
    bool tryClaimVideo();
    void releaseVideo();

    // ---- Seeking --------------------------------------------------------
    bool seekVideo(bool accurate, bool ignoreStop, float t);
    bool seekAudio(bool accurate, float t);

    // ---- Sound reading --------------------------------------------------
    // The helpers run with m_audioMutex held.
    std::vector<AVFrameData> readAudioAtTimeLocked(bool sourceTimes, bool reverse, float t);
    std::vector<AVFrameData> convertAudioFrame(bool sourceTimes, bool reverse);
    std::vector<AVFrameData> readAudioRange(platform::media::AudioFifoPtr& fifo, int minimumSamples,
                                            bool& end);
    // Sound of one block (interleaved output samples, malloc'd) at `speed`:
    // itself at speed 1, else what the stretcher gives for it.
    std::vector<AVFrameData> soundAtSpeed(AudioPiece block, int samples, float speed, double start,
                                          double length, bool sourceTimes);
    // Decodes the next sound frame into m_audioFrame; false at the end.
    bool readAudioFrame();
    // Moves the sound container to a point at or before source time `s`.
    void repositionAudio(double s);
    // Decodes on to the first sound frame that covers source time `s`; false
    // at the end.
    bool readAudioFrameCovering(double s);
    bool hasAudioFrame() const;
    double audioFrameTime() const;
    double audioFrameLength() const;
    void setStretcherTempo(float speed);
    // The stretcher works in floats: these convert at its edges.
    void putStretcherSamples(const std::int16_t* samples, int count);
    // At most `most` stretched samples into `out`; how many came.
    int receiveStretcherSamples(std::int16_t* out, int most);
    double m_rangeClock = 0; // time of the first sample waiting in a range reader's FIFO
    // Sound reads and moves of the sound take turns: a seek holds this while
    // it moves the sound container (m_audioSeeking set meanwhile); a read
    // that finds it held or the flag set gives nothing. Speed changes hold
    // it too, as the stretcher's tempo is the sound reader's.
    std::mutex m_audioMutex;

    // ---- Reverse playback -----------------------------------------------
    // The frames from the key frame at or before `windowStart` (which moves
    // back to it) up to `windowEnd`, one for each output frame slot, oldest
    // first; none (not even an empty list) while the video reader is busy.
    std::optional<std::vector<AVFrameData>> decodeWindow(float& windowStart, float windowEnd);
    void fillReverseFrames();
    // Reverse playback reached its floor: no window is left to decode.
    bool reverseFloorReached() const;
    // File-clock times (frame time less startOffset) to output times and back.
    double fileToOutputTime(double s) const;
    double outputToFileTime(double t) const;
    // Whether a frame from `start` lasting `length` is the one shown at some
    // output frame slot.
    bool frameHoldsSlot(double start, double length) const;
    // A copy of a reverse frame with pictures of its own, times kept.
    AVFrameData copyReverseFrame(const AVFrameData& record) const;

    // ---- Embedded subtitles ---------------------------------------------
    // Closes the subtitle decoders; the names stay.
    void closeSubtitleDecoders();

    // ---- Common state ---------------------------------------------------
    float m_frameRate = 0;
    float m_indexRate = 0;
    QVSize m_outputSize;
    bool m_videoFailed = false;
    float m_rotation = 0;
    AudioParameter m_audioParameter;
    AudioDescriptionInfo m_description;
    PixelBufferHook m_pixelBufferHook;
    float m_rateFactor = 1.0f;
    std::optional<QStringList> m_hardwareDeviceTypeNames;
    QString m_decoderDeviceName;
    double m_startOffset = 0; // time of the first video packet
    bool m_startOffsetPending = true;
    int m_audioFrameSize = 1024;
    QString m_extension;
    int m_outputChannels = 0;
    int m_outputSampleRate = 0;
    std::int64_t m_frameIndex = -1;
    std::unique_ptr<soundtouch::SoundTouch> m_stretcher;

    // ---- Video state ----------------------------------------------------
    platform::media::InputFormatPtr m_videoFormat;
    // Lean while playing at the file's pace, threaded for seeks and the rest.
    std::unique_ptr<platform::media::PlayerVideoDecoder> m_videoDecoder;
    platform::media::FramePtr m_videoFrame;     // the current frame
    platform::media::FramePtr m_nextVideoFrame; // receives from the decoder
    platform::media::PacketPtr m_heldPacket;    // read ahead by a reposition
    int m_videoStreamIndex = -1;
    double m_videoTimeBaseSeconds = 0;
    double m_nominalFrameLength = 0; // for frames that carry no duration
    bool m_videoDrained = false;     // the decoder was told the file ended
    int m_rgbTimeMode = 1;
    double m_presetTime = 0.04;
    // The current frame's end and its start less its length (source times),
    // written by the video reader for the sound reader, which must not touch
    // the frame itself; NaN without a frame. One value each, so that a read
    // never mixes two frames.
    std::atomic<double> m_shownFrameNext{std::numeric_limits<double>::quiet_NaN()};
    std::atomic<double> m_shownFramePrevious{std::numeric_limits<double>::quiet_NaN()};

    // The video reader: forward decoding and reverse windows hold it, seeks
    // wait for it; seekInterrupting() wakes the waiting seeks.
    std::atomic<bool> m_videoBusy{false};
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_videoBusyMutex;
    std::condition_variable m_videoBusyChanged;

    // ---- Speed ----------------------------------------------------------
    // The owner sets the speeds on the video queue with m_audioMutex held,
    // so the sound reader, which reads them under it, never sees a change
    // half made. Sound reading moves the current speed along the segments.
    std::vector<AVSpeedNode> m_speedSegments;
    float m_baseSpeed = 1.0f;
    std::atomic<float> m_currentSpeed{1.0f};

    // ---- Sound state ----------------------------------------------------
    platform::media::InputFormatPtr m_audioFormat;
    platform::media::CodecContextPtr m_audioCodec;
    platform::media::FramePtr m_audioFrame;
    // A sound frame was decoded since opening: a reader without a frame then
    // stands at the end, not at the start.
    bool m_audioFrameDecoded = false;
    platform::media::SwrContextPtr m_resampler;
    platform::media::AudioFifoPtr m_audioFifo;
    platform::media::AudioFifoPtr m_secondAudioFifo;
    int m_audioStreamIndex = -1;
    double m_audioTimeBaseSeconds = 0;
    std::atomic<bool> m_audioSeeking{false};
    std::function<void()> m_audioSeekProbe;
    const float m_stretchReferenceTempo = 1.0f;
    float m_rangeStart = 0;
    float m_rangeEnd = 0;
    int m_rangeMode = -1;
    int m_rangeStep = 0;

    // ---- Reverse state --------------------------------------------------
    float m_reverseWindowStart = 0;
    float m_reverseWindowEnd = 0;
    float m_reverseFloor = 0;
    float m_reverseOrigin = 0;
    std::int64_t m_packetsPerWindow = 20;
    std::atomic<bool> m_reverseStopped{true};
    std::mutex m_reverseLock;
    std::condition_variable m_reverseFramesChanged;
    std::deque<AVFrameData> m_reverseFrames; // newest first; under m_reverseLock
    AVFrameData m_cachedReverseFrame;        // keeps its displayTime
    double m_lastPoppedTime = -1;

    // ---- Subtitle state -------------------------------------------------
    struct SubtitleStream
    {
        int streamIndex = -1;
        platform::media::CodecContextPtr codec;
        QString name;
    };
    platform::media::InputFormatPtr m_subtitleFormat;
    std::vector<SubtitleStream> m_subtitleStreams;
    SubtitleCallback m_subtitleCallback;
};

} // namespace engine
