#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

// Lays sound files at given times on one sound track and writes the track as
// one M4A file: the recorder joins its sound segments with it.
//
// Times are kept at a scale of 10000 per second (seconds × 10000, truncated).
// Like an editing track, an insertion pushes whatever lies at or after its
// time later by its length; a time past the track's end leaves silence
// between. The output takes the sample rate and channel count (at most two)
// of the first sound laid down.
//
// Filled on one thread at a time; `exportWithBlock` encodes on a background
// queue and reports on the main queue, holding the mixer until then.
class AudioMixManager : public std::enable_shared_from_this<AudioMixManager>
{
public:
    static constexpr int64_t kTimeScale = 10000;
    static inline const QString kErrorDomain = QStringLiteral("AudioMixManager");

    // `path` is always given back; `error` alone tells a failure.
    using ExportBlock = std::function<void(const QString& path, const std::optional<platform::Error>& error)>;

    static std::shared_ptr<AudioMixManager> initWithAudioPath(const QString& path);

    const QString& audioPath() const { return m_audioPath; }

    // Inserts up to `duration` seconds of the file's sound from `fileStart`
    // on at `startTime`: what the file holds when that is shorter. Without a
    // path, inserts that much silence. A file without sound adds nothing.
    void addAudioTrackWithFile(const QString& path, double startTime, double duration, double fileStart = 0);
    // Inserts the whole of the file's sound at `startTime`.
    void addAudioTrackWithFile(const QString& path, double startTime);

    // Writes the track to `audioPath`. An existing file there is replaced only
    // by a finished one: a failed export leaves it as it was.
    void exportWithBlock(ExportBlock block);

    // Length of the track laid down so far, in ticks of kTimeScale.
    int64_t trackLength() const;

private:
    explicit AudioMixManager(QString path);

    // One stretch of a file's sound on the track.
    struct Piece
    {
        QString path;            // empty for silence
        int64_t sourceStart = 0; // ticks into the file
        int64_t length = 0;      // ticks
        int64_t trackStart = 0;  // ticks into the track
    };

    // Opens up `length` ticks at `at`, splitting a piece that straddles it.
    void openGap(int64_t at, int64_t length);
    // Opens up the piece's length at its start and lays it there; a piece
    // without a path is silence.
    void layPiece(const Piece& piece);
    void insertFile(const QString& path, double startTime, std::optional<double> duration, double fileStart);
    std::optional<platform::Error> render(const QString& outputPath) const;

    QString m_audioPath;
    std::vector<Piece> m_pieces; // in track order, never overlapping
    int m_sampleRate = 0;
    int m_channels = 0;
};

} // namespace app
