#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {

// What a media file's first sound track holds.
struct AudioTrackInfo
{
    QString containerName; // FFmpeg's short name of the container ("mov,mp4,m4a,3gp,3g2,mj2", "wav")
    QString codecName;     // FFmpeg's short name of the codec ("aac", "mp3", "pcm_s16le", "amrnb")
    int sampleRate = 0;
    int channels = 0;
    double duration = 0.0; // seconds; 0 when the file does not say
};

// Decodes the first sound track of a media file (any container FFmpeg reads,
// video files included) into interleaved 32-bit float sound at a chosen rate
// and channel count.
//
// Lifecycle: `open`, then `read` until it answers 0 (the end) or -1 (an
// error). Not thread-safe: one reader per thread.
class AudioFileReader
{
public:
    static inline const QString kErrorDomain = QStringLiteral("AudioFileReader");

    AudioFileReader();
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // Fails when the file cannot be read or has no sound track. Output rate
    // and channels of 0 keep the track's own.
    bool open(const QString& path, int outputSampleRate = 0, int outputChannels = 0, Error* error = nullptr);
    const AudioTrackInfo& info() const;
    int outputSampleRate() const;
    int outputChannels() const;

    // Replaces `samples` with the next decoded piece; answers its number of
    // frames, 0 at the end of the track, -1 on an error.
    int64_t read(std::vector<float>& samples, Error* error = nullptr);

    // Reads the whole track at once.
    static bool readAll(const QString& path, int outputSampleRate, int outputChannels,
                        std::vector<float>& samples, AudioTrackInfo* info = nullptr, Error* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::media
