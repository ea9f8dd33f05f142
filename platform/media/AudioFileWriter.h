#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::media {

// The sound file kinds this program writes.
enum class AudioFileType {
    M4A, // AAC in an MPEG-4 audio file
    MP3, // MPEG layer 3 (LAME)
    WAV, // 16-bit linear PCM in a RIFF wave file
    CAF, // 16-bit linear PCM in a Core Audio Format file
    AMR, // AMR narrow-band speech, always 8 kHz mono
};

struct AudioFileSettings
{
    AudioFileType type = AudioFileType::M4A;
    int sampleRate = 44100; // ignored for AMR
    int channels = 2;       // ignored for AMR
    int64_t bitRate = 0;    // compressed kinds; 0 = the encoder's usual rate
};

// Encodes interleaved 32-bit float sound into a sound file with FFmpeg (and
// opencore-amr for AMR). The input's rate and channel count may differ from
// the file's: the writer converts.
//
// Lifecycle: `open`, any number of `write`, then `finish` (writes the file's
// index; the file is complete only after it succeeds) or `cancel`. A writer
// destroyed before `finish` removes its unfinished file. Not thread-safe: use
// one writer from one thread at a time.
class AudioFileWriter
{
public:
    static inline const QString kErrorDomain = QStringLiteral("AudioFileWriter");

    AudioFileWriter();
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    bool open(const QString& path, const AudioFileSettings& settings, int inputSampleRate, int inputChannels,
              Error* error = nullptr);
    bool write(const float* interleaved, size_t frames, Error* error = nullptr);
    bool finish(Error* error = nullptr);
    void cancel();

    bool isOpen() const;
    QString path() const;
    // Input frames accepted so far, and their length in seconds.
    int64_t framesWritten() const;
    double duration() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::media
