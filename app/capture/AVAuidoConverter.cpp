#include "app/capture/AVAuidoConverter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/AudioFileReader.h"
#include "platform/media/AudioFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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

// Replaces `target` with `source`, keeping the old target until the new one
// is in place.
bool replaceFile(const QString& source, const QString& target, Error* error)
{
    QFile::remove(target);
    if (QFile::rename(source, target))
        return true;
    setError(error,
             Error::make(AVAuidoConverter::kErrorDomain, 3, QStringLiteral("Cannot write %1.").arg(target)));
    return false;
}

bool copyFile(const QString& source, const QString& target, Error* error)
{
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) {
        if (QFile::exists(source))
            return true;
        setError(error, Error::make(AVAuidoConverter::kErrorDomain, 1,
                                    QStringLiteral("%1 does not exist.").arg(source)));
        return false;
    }
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial)) {
        setError(error, Error::make(AVAuidoConverter::kErrorDomain, 1,
                                    QStringLiteral("Cannot copy %1 to %2.").arg(source, target)));
        return false;
    }
    return replaceFile(partial, target, error);
}

bool convert(const QString& source, const QString& target, Error* error)
{
    AudioFileReader reader;
    if (!reader.open(source, 44100, 2, error))
        return false;
    // The kind follows the target's extension, so the file being written may
    // carry another one.
    QTemporaryFile partial(QFileInfo(target).absolutePath() + QStringLiteral("/.converting-XXXXXX"));
    if (!partial.open()) {
        setError(error, Error::make(AVAuidoConverter::kErrorDomain, 3,
                                    QStringLiteral("Cannot write %1.").arg(target)));
        return false;
    }
    partial.close();
    AudioFileWriter writer;
    const AudioFileType type = typeForExtension(QFileInfo(target).suffix());
    if (!writer.open(partial.fileName(), {type, 44100, 2}, reader.outputSampleRate(), reader.outputChannels(),
                     error))
        return false;
    std::vector<float> samples;
    for (;;) {
        const int64_t frames = reader.read(samples, error);
        if (frames < 0)
            return false;
        if (frames == 0)
            break;
        if (!writer.write(samples.data(), size_t(frames), error))
            return false;
    }
    if (!writer.finish(error))
        return false;
    partial.setAutoRemove(false);
    if (replaceFile(partial.fileName(), target, error))
        return true;
    QFile::remove(partial.fileName());
    return false;
}

} // namespace

void AVAuidoConverter::convertAudio(const QString& sourcePath, const QString& targetPath,
                                    Complention complention)
{
    Error error;
    if (QFileInfo(sourcePath).suffix().compare(QFileInfo(targetPath).suffix(), Qt::CaseInsensitive) == 0) {
        const bool copied = copyFile(sourcePath, targetPath, &error);
        if (complention)
            complention(targetPath, copied ? std::nullopt : std::optional<Error>(error));
        return;
    }
    const bool converted = convert(sourcePath, targetPath, &error);
    platform::Dispatch::async([complention = std::move(complention), targetPath, converted, error] {
        if (complention)
            complention(targetPath, converted ? std::nullopt : std::optional<Error>(error));
    });
}

} // namespace app
