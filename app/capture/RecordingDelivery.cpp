#include "app/capture/RecordingDelivery.h"

#include "app/base/FreeName.h"
#include "app/capture/AVCombiner.h"
#include "app/capture/CaptureLog.h"
#include "platform/foundation/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

namespace {

// `path` renamed to `name` and its own extension in its folder (the next
// free name when that one is taken); where it was when the rename fails.
QString renameToFinalName(const QString& path, const QString& name)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString target = folder.filePath(
        validNameForContents(name + QLatin1Char('.') + info.suffix(), folder.entryList(QDir::Files)));
    if (QFile::rename(path, target))
        return target;
    qCWarning(lcCapture) << "the recording" << path << "keeps its name: it could not be renamed to" << target;
    return path;
}

} // namespace

QString RecordingDelivery::finalName(const QDateTime& endedAt)
{
    return QStringLiteral("Vidlark ") + endedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

void RecordingDelivery::deliver(const QString& moviePath, const QString& soundPath, const QDateTime& endedAt,
                                Complention complention)
{
    const QString name = finalName(endedAt);
    if (soundPath.isEmpty() || !QFileInfo::exists(soundPath)) {
        const QString finalPath = renameToFinalName(moviePath, name);
        platform::Dispatch::main()->async([complention, finalPath] { complention(finalPath, std::nullopt); });
        return;
    }
    AVCombiner::combinerWithVideoPath(
        moviePath, soundPath, true, AVCombiner::kPresetPassthrough, {},
        [moviePath, soundPath, name, complention](const QString& output,
                                                  const std::optional<platform::Error>& error) {
            if (!error) {
                const QString finalPath = renameToFinalName(output, name);
                QFile::remove(moviePath);
                QFile::remove(soundPath);
                complention(finalPath, std::nullopt);
                return;
            }
            qCWarning(lcCapture) << "picture and sound of" << moviePath
                                 << "could not be combined:" << error->message();
            const QString finalPath = renameToFinalName(moviePath, name);
            renameToFinalName(soundPath, name);
            QFile::remove(output);
            complention(finalPath, error);
        });
}

} // namespace app
