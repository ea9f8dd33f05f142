#include "engine/export/ExportSoundSeparation.h"

#include "engine/export/ExportErrors.h"
#include "engine/export/VideoEncode.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/AssetReader.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

void ExportSoundSeparation::separationAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                                         ProgressHandler progress, CompletedHandler complete)
{
    const auto finish = [complete](std::optional<platform::Error> error) {
        if (complete)
            platform::Dispatch::main()->async([complete, error] { complete(!error, error); });
    };
    const auto writerError = [](const QString& text) { return ExportErrors::writerError(text); };

    // The probe names what is wrong with the input in the transcoder's words.
    VideoEncode probe;
    probe.audioOnly = true;
    const QString probeError = probe.probeInput(inputPath, VideoEncode::ProbeMode::SkipKeyFrames);
    const FileEncodeInfo info = probe.encodeInfo();
    probe.close();
    if (!probeError.isEmpty()) {
        finish(writerError(probeError));
        return;
    }
    platform::Error readerError;
    std::unique_ptr<platform::media::AssetReader> reader =
        platform::media::AssetReader::open(inputPath, &readerError);
    const std::optional<platform::media::MediaTrackInfo> track = reader ? reader->audioTrack() : std::nullopt;
    if (!reader || !track) {
        finish(writerError(reader ? QStringLiteral("The file holds no sound") : readerError.message()));
        return;
    }
    const int sampleRate =
        track->sampleRate > 0 ? track->sampleRate : (info.sampleRate > 0 ? info.sampleRate : 44100);
    if (!reader->addAudioOutput(sampleRate) || !reader->startReading()) {
        finish(writerError(reader->error().message()));
        return;
    }

    VideoEncode encoder;
    encoder.audioOnly = true;
    if (!encoder.openOutput(outputPath, QString(), 0, QStringLiteral("Linear PCM"), sampleRate, 0, 0,
                                   0, QStringLiteral("Mono"), 0)) {
        finish(writerError(encoder.lastError()));
        return;
    }

    // The transcoder takes whole blocks of its frame size; the rest of the
    // sound goes out as one short block at the end.
    const int blockLength = std::max(encoder.audioFrameSize(), 1);
    const double duration = reader->duration();
    std::vector<std::int16_t> pending;
    std::int64_t blocksWritten = 0;
    float reported = 0;
    const auto writeBlock = [&](const std::int16_t* samples, int length) {
        const double start = double(blocksWritten) * blockLength / sampleRate;
        // A short block is stamped so that it follows the last one.
        const double stamp = length == blockLength ? start : double(blocksWritten) * length / sampleRate;
        encoder.addAudioSamples(samples, length, sampleRate, 1, float(stamp));
        ++blocksWritten;
        // Reports in steps of a hundredth, not one per block.
        const double reached = start + double(length) / sampleRate;
        const auto done = duration > 0 ? float(std::min(1.0, reached / duration)) : 0.0f;
        if (progress && done - reported >= 0.01f) {
            reported = done;
            platform::Dispatch::main()->async([progress, done] { progress(done, 0); });
        }
    };
    while (std::optional<platform::media::AssetReaderAudioSample> sample = reader->copyNextAudioSample()) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(sample->samples.constData());
        pending.insert(pending.end(), samples, samples + sample->sampleCount());
        size_t used = 0;
        for (; pending.size() - used >= size_t(blockLength); used += size_t(blockLength))
            writeBlock(pending.data() + used, blockLength);
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
    }
    if (reader->status() == platform::media::AssetReader::Status::Failed) {
        encoder.cancel();
        encoder.close();
        QFile::remove(outputPath);
        finish(writerError(reader->error().message()));
        return;
    }
    if (!pending.empty())
        writeBlock(pending.data(), int(pending.size()));
    if (!encoder.finish()) {
        QFile::remove(outputPath);
        finish(writerError(encoder.lastError()));
        return;
    }
    // The file's stated length may run past its sound; the end is the end.
    if (progress)
        platform::Dispatch::main()->async([progress] { progress(1, 0); });
    finish(std::nullopt);
}

} // namespace engine
