#pragma once

#include "platform/media/CaptureOutput.h"
#include "platform/media/MovieWriter.h"

#include <functional>
#include <optional>

namespace platform::media {

// Records what a session captures into one movie file (Kind::Movie: the
// picture plus one sound track per sound input) or one sound file
// (Kind::Audio: sound only, AAC).
//
// Pictures and sound are laid on one time line (RecordingTimeline): the
// session clock's times, with the paused time cut out of both, so the file
// has no gap and sound stays in step with the picture. Pictures get
// constant-rate slots (1/frame rate, PictureSlots); slots a stalled source
// skipped repeat the previous picture. Encoding runs on a thread of the
// recording's own; if it falls behind, pictures are dropped (framesDropped)
// rather than queued without bound. Stopping, the session stopping, or the
// output being destroyed finishes the file and writes its index. After a stop
// the file waits (at most 2.5 s) for sound up to the stop time that is still
// on its way from a source with a long latency; when the session stops it
// finishes at once. The output joins the recording's thread: the session
// stopping and the output's destruction return once the file is finished and
// the finish handler has returned; the next startRecording() first stops a
// recording still running and waits for its file. The finish handler may
// start the next recording or let go of the output.
// When writing fails (a full disk), the recording ends there: the output
// takes no more pictures and sound, is no longer recording, and the finish
// handler gets the file, which plays up to its last complete fragment, and
// the error.
//
// Control methods from the owner's thread; getters are thread-safe. The
// finish handler runs once per recording, on the recording's thread.
class MovieFileOutput : public CaptureOutput
{
public:
    enum class Kind { Movie, Audio };
    using FinishHandler = std::function<void(const QString& path, const std::optional<Error>& error)>;

    explicit MovieFileOutput(Kind kind = Kind::Movie);
    ~MovieFileOutput() override;

    Kind kind() const { return m_kind; }
    bool acceptsMediaType(MediaType type) const override;

    // `size` is a box: the picture is fitted inside it, aspect ratio kept,
    // never enlarged; an empty size records the input's size.
    void setVideoSettings(const VideoSettings& settings);
    VideoSettings videoSettings() const;
    // Channels 0 takes the input's channel count.
    void setAudioSettings(const AudioSettings& settings);
    AudioSettings audioSettings() const;

    // Seconds of media per fragment of the movie file, so that a recording
    // cut short by a crash keeps all but about that much (see
    // MovieWriter::setMovieFragmentInterval; default 10, 0 or less: no
    // fragments). Takes effect at the next startRecording().
    void setMovieFragmentInterval(double seconds);
    double movieFragmentInterval() const;

    // The container follows the path's extension unless `type` is given.
    void startRecording(const QString& path, FinishHandler handler, std::optional<ContainerType> type = {});
    void pauseRecording();
    void resumeRecording();
    void stopRecording();

    bool isRecording() const;
    bool isRecordingPaused() const;
    double recordedDuration() const;
    QString outputFilePath() const;

    // Frames in the file (repeats included), pictures the encoder could not
    // take, and slots filled by repeating the previous picture.
    qint64 framesWritten() const;
    qint64 framesDropped() const;
    qint64 framesDuplicated() const;

protected:
    void sessionWillStop() override;
    void handleVideo(const CaptureConnection& connection, const VideoSample& sample) override;
    void handleAudio(const CaptureConnection& connection, const AudioSample& sample) override;

private:
    void finishAndWait();

    const Kind m_kind;
    struct State;
    std::shared_ptr<State> d;
};

using MovieFileOutputPtr = std::shared_ptr<MovieFileOutput>;

} // namespace platform::media
