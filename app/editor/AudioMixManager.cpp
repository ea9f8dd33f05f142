#include "app/editor/AudioMixManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/media/AudioFileReader.h"
#include "platform/media/AudioFileWriter.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcAudioMix, "vd.editor.audiomix")

namespace app {

using platform::media::AudioFileReader;
using platform::media::AudioFileWriter;

namespace {

constexpr int kDefaultSampleRate = 44100;
constexpr int kDefaultChannels = 2;
constexpr int kMaximumSampleRate = 48000;
constexpr int kMaximumChannels = 2;
constexpr int64_t kSilenceChunkFrames = 8192;

int64_t ticksOf(double seconds)
{
    return static_cast<int64_t>(seconds * AudioMixManager::kTimeScale); // truncates toward zero
}

int64_t frameAt(int64_t ticks, int sampleRate)
{
    return (ticks * sampleRate + AudioMixManager::kTimeScale / 2) / AudioMixManager::kTimeScale;
}

bool writeSilence(AudioFileWriter& writer, int channels, int64_t frames, platform::Error* error)
{
    const std::vector<float> zeros(static_cast<size_t>(std::min(frames, kSilenceChunkFrames) * channels), 0.0f);
    while (frames > 0) {
        const int64_t chunk = std::min(frames, kSilenceChunkFrames);
        if (!writer.write(zeros.data(), static_cast<size_t>(chunk), error))
            return false;
        frames -= chunk;
    }
    return true;
}

// Writes `frames` frames of the file's sound from `skipFrames` on; what the
// file no longer holds (it went, or ends early) becomes silence, so that
// everything after it keeps its time.
bool writeFileStretch(AudioFileWriter& writer, const QString& path, int sampleRate, int channels,
                      int64_t skipFrames, int64_t frames, platform::Error* error)
{
    AudioFileReader reader;
    platform::Error readError;
    if (reader.open(path, sampleRate, channels, &readError)) {
        std::vector<float> samples;
        while (frames > 0) {
            const int64_t got = reader.read(samples, &readError);
            if (got <= 0) {
                if (got < 0)
                    qCWarning(lcAudioMix) << "A sound segment stopped decoding early:" << readError.message();
                break;
            }
            const int64_t skipped = std::min(skipFrames, got);
            skipFrames -= skipped;
            const int64_t usable = std::min(got - skipped, frames);
            if (usable > 0 && !writer.write(samples.data() + skipped * channels, static_cast<size_t>(usable), error))
                return false;
            frames -= usable;
        }
    } else {
        qCWarning(lcAudioMix) << "A sound segment could not be read at export:" << readError.message();
    }
    return writeSilence(writer, channels, frames, error);
}

} // namespace

std::shared_ptr<AudioMixManager> AudioMixManager::initWithAudioPath(const QString& path)
{
    return std::shared_ptr<AudioMixManager>(new AudioMixManager(path));
}

AudioMixManager::AudioMixManager(QString path)
    : m_audioPath(std::move(path))
{
}

int64_t AudioMixManager::trackLength() const
{
    return m_pieces.empty() ? 0 : m_pieces.back().trackStart + m_pieces.back().length;
}

void AudioMixManager::addAudioTrackWithFile(const QString& path, double startTime, double duration, double fileStart)
{
    if (path.isEmpty()) {
        layPiece(Piece{QString(), 0, ticksOf(duration), ticksOf(startTime)});
        return;
    }
    insertFile(path, startTime, duration, fileStart);
}

void AudioMixManager::addAudioTrackWithFile(const QString& path, double startTime)
{
    if (!path.isEmpty())
        insertFile(path, startTime, std::nullopt, 0);
}

void AudioMixManager::insertFile(const QString& path, double startTime, std::optional<double> duration,
                                 double fileStart)
{
    AudioFileReader reader;
    platform::Error error;
    if (!reader.open(path, 0, 0, &error)) {
        // A file without sound, or one that cannot be read, adds nothing.
        qCWarning(lcAudioMix) << "A sound segment is left out:" << error.message();
        return;
    }
    // The segment's exact length: a recording's segments must keep every
    // fraction of a second, or the sound after them drifts early.
    const int64_t skipped = std::max<int64_t>(0, ticksOf(fileStart));
    const int64_t fileLength = ticksOf(reader.info().duration) - skipped;
    const int64_t length = duration ? std::min(fileLength, ticksOf(*duration)) : fileLength;
    if (length <= 0)
        return;
    if (m_sampleRate == 0) {
        m_sampleRate = std::min(reader.info().sampleRate, kMaximumSampleRate);
        m_channels = std::clamp(reader.info().channels, 1, kMaximumChannels);
    }
    layPiece(Piece{path, skipped, length, ticksOf(startTime)});
}

void AudioMixManager::layPiece(const Piece& piece)
{
    if (piece.length <= 0 || piece.trackStart < 0)
        return;
    openGap(piece.trackStart, piece.length);
    const auto place = std::find_if(m_pieces.begin(), m_pieces.end(),
                                    [&](const Piece& laid) { return laid.trackStart >= piece.trackStart; });
    m_pieces.insert(place, piece);
}

void AudioMixManager::openGap(int64_t at, int64_t length)
{
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        Piece& piece = m_pieces[i];
        if (piece.trackStart >= at) {
            piece.trackStart += length;
        } else if (piece.trackStart + piece.length > at) {
            const int64_t head = at - piece.trackStart;
            Piece tail{piece.path, piece.sourceStart + head, piece.length - head, at + length};
            piece.length = head;
            m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            ++i;
        }
    }
}

void AudioMixManager::exportWithBlock(ExportBlock block)
{
    auto self = shared_from_this();
    platform::Dispatch::global()->async([self, block = std::move(block)] {
        std::optional<platform::Error> error = self->render(self->m_audioPath);
        platform::Dispatch::main()->async([self, block, error] {
            if (block)
                block(self->m_audioPath, error);
        });
    });
}

std::optional<platform::Error> AudioMixManager::render(const QString& outputPath) const
{
    if (trackLength() <= 0)
        return platform::Error::make(kErrorDomain, 1, QStringLiteral("There is no sound to export."));

    platform::Error error;
    std::optional<platform::ReplacementFile> output = platform::ReplacementFile::beside(outputPath, &error);
    if (!output)
        return error;

    const int sampleRate = m_sampleRate > 0 ? m_sampleRate : kDefaultSampleRate;
    const int channels = m_channels > 0 ? m_channels : kDefaultChannels;
    AudioFileWriter writer;
    platform::media::AudioFileSettings settings;
    settings.type = platform::media::AudioFileType::M4A;
    settings.sampleRate = sampleRate;
    settings.channels = channels;
    if (!writer.open(output->path(), settings, sampleRate, channels, &error))
        return error;

    int64_t written = 0;
    for (const Piece& piece : m_pieces) {
        const int64_t first = frameAt(piece.trackStart, sampleRate);
        const int64_t last = frameAt(piece.trackStart + piece.length, sampleRate);
        if (first > written && !writeSilence(writer, channels, first - written, &error))
            return error;
        written = std::max(written, first);
        if (piece.path.isEmpty()) // laid-down silence
            continue;
        if (last > written
            && !writeFileStretch(writer, piece.path, sampleRate, channels,
                                 frameAt(piece.sourceStart, sampleRate) + (written - first), last - written, &error))
            return error;
        written = std::max(written, last);
    }
    const int64_t end = frameAt(trackLength(), sampleRate);
    if (end > written && !writeSilence(writer, channels, end - written, &error))
        return error;
    if (!writer.finish(&error))
        return error;
    return output->commit();
}

} // namespace app
