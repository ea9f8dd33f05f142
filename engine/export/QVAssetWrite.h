#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/PixelBuffer.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::media {
class MovieWriter;
}

namespace engine {

class AudioWriter;

// Writes one MOV, MP4 or M4V file with H.264, HEVC or ProRes pictures and
// mono 16-bit sound.
//
// At 44100 Hz the movie writer encodes the sound into the output itself. At
// any other rate the pictures go into a temporary movie and the sound through
// an AudioWriter into a temporary audio file, and the finish joins the two by
// stream copy into the output. The temporary files live in a private folder
// of this writer, which goes on every path (finished, failed or destroyed
// unfinished).
//
// Lifecycle: optionally setKeyFrameInterval, exportWithPath once, pictures
// and sound blocks (of audioFrameSize samples) in rising time order,
// finishedWithCompletionHandler once. Not thread-safe: one caller at a time
// (the export alternates between its queues but never overlaps them). Any
// failure to create, start, append or join is kept and reaches the
// completion handler; appends after a failure are dropped.
class QVAssetWrite
{
public:
    // Called once the output is complete (or has failed): no error on
    // success. Runs on the thread that called finishedWithCompletionHandler,
    // or on the main queue after a join (callers must keep it turning).
    using CompletionHandler = std::function<void(const std::optional<platform::Error>& error)>;

    static inline const QString kErrorDomain = QStringLiteral("duvivIDI");

    // Whether this writer takes the combination: "mov", "mp4" or "m4v" (any
    // letter case), "H264", "H265" or a ProRes name ("Apple ProRes 422 HQ",
    // ...; "Apple ProRes" alone is none), and "AAC" or "Linear PCM" (in a
    // QuickTime movie only: the MPEG-4 muxer takes no PCM).
    static bool isSupportWithFormat(const QString& format, const QString& videoCodec, const QString& audioCodec);

    QVAssetWrite();
    ~QVAssetWrite();
    QVAssetWrite(const QVAssetWrite&) = delete;
    QVAssetWrite& operator=(const QVAssetWrite&) = delete;

    // Opens everything and starts writing at time 0. Bit rates in kbit/s;
    // `channel` "Mono" gives one channel, anything else two. False (and the
    // reason) for an unusable size or when a file cannot be made; the
    // completion handler then reports the same error.
    bool exportWithPath(const QString& path, QSizeF outputSize, float fps, const QString& videoCodec,
                        int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                        const QString& channel, platform::Error* error = nullptr);
    // One picture of the output size at `time` seconds; null buffers and
    // pictures of 10 pixels or less on a side are dropped.
    void addVideoFrame(const platform::media::PixelBufferPtr& buffer, float time);
    // `length` mono samples at `time` seconds; the samples stay the caller's.
    void addAuioData(const std::int16_t* samples, int length, float time);
    // Finishes the file, joins the temporary files when there are any,
    // removes them, and calls `handler` once.
    void finishedWithCompletionHandler(CompletionHandler handler);

    // Samples per sound block that callers must hand over.
    int audioFrameSize() const { return m_audioFrameSize; }
    // Greatest distance between H.264 key frames in frames; 0 means one
    // second's worth (the frame rate). Before exportWithPath.
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float interval) { m_keyFrameInterval = interval; }

    bool isHadAudioTrack() const { return m_isHadAudioTrack; }
    QString exportPath() const { return m_exportPath; }
    QString tempVideoPath() const { return m_tempVideoPath; }
    QString tempAudioPath() const { return m_tempAudioPath; }

private:
    // Keeps the first failure; later appends are dropped.
    void fail(const platform::Error& error);
    bool failOpening(const platform::Error& error, platform::Error* out);
    QString temporaryFilePath(const QString& extension) const;
    void removeTemporaryFiles();
    // The temporary movie and sound joined into the output; the temporary
    // folder goes with the join.
    void joinTemporaryFiles(CompletionHandler handler);

    std::unique_ptr<platform::media::MovieWriter> m_writter;
    std::unique_ptr<AudioWriter> m_audioWriter;
    QString m_tempFolder;
    QString m_exportPath;
    QString m_tempVideoPath;
    QString m_tempAudioPath;
    int m_audioFrameSize = 1024;
    float m_keyFrameInterval = 0;
    int m_sampleRate = 0;
    int m_audioTrack = -1;
    qint64 m_lastVideoPts = -1;
    bool m_isHadAudioTrack = false;
    bool m_opened = false;
    bool m_soundGiven = false;
    bool m_finished = false;
    std::optional<platform::Error> m_failure;
};

} // namespace engine
