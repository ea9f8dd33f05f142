#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class VideoEncode;

// Encodes one channel of signed 16-bit sound into an audio-only file through
// the engine's FFmpeg transcoder; the container follows the file's
// extension. The movie writer uses it for every rate its platform writer does
// not take itself, and asks it for the block size callers must keep to.
//
// Lifecycle: exportAudioWithOutputPath once, addAuioData any number of times
// in rising time order, endWrite once (later calls do nothing). Not
// thread-safe: one caller at a time. A failed open is kept; later appends
// and the end answer false with it.
class AudioWriter
{
public:
    AudioWriter();
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    // `audioCodec` is a display name ("AAC", "MP3", "Linear PCM", ...); an
    // empty one lets the transcoder pick the container's usual codec.
    // `bitRate` is in kbit/s. False (with the transcoder's text) when the file
    // cannot be opened.
    bool exportAudioWithOutputPath(const QString& outputPath, const QString& audioCodec, int sampleRate,
                                   const QString& channel, int bitRate, platform::Error* error = nullptr);
    // `length` mono samples starting `time` seconds into the file. The samples
    // stay the caller's.
    bool addAuioData(const std::int16_t* samples, int length, float time, platform::Error* error = nullptr);
    // Flushes the encoder and closes the file.
    bool endWrite(platform::Error* error = nullptr);

    int sampleRate() const { return m_sampleRate; }
    // Samples per encoder frame; callers hand sound over in blocks of this
    // size.
    int frameSize() const { return m_frameSize; }
    VideoEncode* encoder() const { return m_encoder.get(); }

private:
    std::unique_ptr<VideoEncode> m_encoder;
    int m_sampleRate = 0;
    int m_frameSize = 1024;
    bool m_ended = false;
    // Set by a failed open; appends and the end answer it.
    std::optional<platform::Error> m_error;
};

} // namespace engine
