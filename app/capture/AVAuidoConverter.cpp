#include "app/capture/AVAuidoConverter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/media/AudioFileReader.h"
#include "platform/media/AudioFileWriter.h"

#include <QFileInfo>

#include <vector>

namespace app {

using platform::Error;
using platform::media::AudioFileReader;
using platform::media::AudioFileType;
using platform::media::AudioFileWriter;

namespace {

AudioFileType typeForExtension(const QString& extension)
{
    const QString upper = extension.toUpper();
    if (upper == QLatin1String("MP3"))
        return AudioFileType::MP3;
    if (upper == QLatin1String("WAV"))
        return AudioFileType::WAV;
    if (upper == QLatin1String("AMR"))
        return AudioFileType::AMR;
    if (upper == QLatin1String("CAF"))
        return AudioFileType::CAF;
    return AudioFileType::M4A;
}

std::optional<Error> convert(const QString& source, const QString& target)
{
    Error error;
    AudioFileReader reader;
    if (!reader.open(source, 44100, 2, &error))
        return error;
    return platform::writeReplacing(target, [&](const QString& path) -> std::optional<Error> {
        AudioFileWriter writer;
        const AudioFileType type = typeForExtension(QFileInfo(target).suffix());
        if (!writer.open(path, {type, 44100, 2}, reader.outputSampleRate(), reader.outputChannels(), &error))
            return error;
        std::vector<float> samples;
        for (;;) {
            const int64_t frames = reader.read(samples, &error);
            if (frames < 0)
                return error;
            if (frames == 0)
                break;
            if (!writer.write(samples.data(), size_t(frames), &error))
                return error;
        }
        if (!writer.finish(&error))
            return error;
        return std::nullopt;
    });
}

} // namespace

void AVAuidoConverter::convertAudio(const QString& sourcePath, const QString& targetPath,
                                    Complention complention)
{
    if (QFileInfo(sourcePath).suffix().compare(QFileInfo(targetPath).suffix(), Qt::CaseInsensitive) == 0) {
        const auto error = platform::copyFileReplacing(sourcePath, targetPath);
        if (complention)
            complention(targetPath, error);
        return;
    }
    const auto error = convert(sourcePath, targetPath);
    platform::Dispatch::async([complention = std::move(complention), targetPath, error] {
        if (complention)
            complention(targetPath, error);
    });
}

} // namespace app
