#include "app/editor/timeline/ProjectMediaCopy.h"

#include "app/base/SnapwellModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcMediaCopy, "vd.editor.mediacopy")

} // namespace

std::optional<QString> ProjectMediaCopy::copyToFreeName(const QString& path, const QString& target)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcMediaCopy) << "cannot create" << folder;
        return std::nullopt;
    }
    const QString free = SnapwellModel::returnValidFilePath(target);
    QFile source(path);
    if (!source.copy(free)) {
        qCWarning(lcMediaCopy) << "cannot copy" << path << "to" << free << ":" << source.errorString();
        return std::nullopt;
    }
    return free;
}

std::optional<QString> ProjectMediaCopy::copyPhoto(const QString& projectPath, const QString& path)
{
    const QFileInfo file(path);
    const double seconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const QString name = QStringLiteral("%1(%2).%3")
                             .arg(file.completeBaseName(), QString::number(seconds, 'f', 0), file.suffix());
    return copyToFreeName(path, projectPath + QLatin1Char('/') + kPhotoFolderName + QLatin1Char('/') + name);
}

QString ProjectMediaCopy::copyMusic(const QString& projectPath, const QString& path)
{
    const QString target =
        projectPath + QLatin1Char('/') + kMusicFolderName + QLatin1Char('/') + QFileInfo(path).fileName();
    return copyToFreeName(path, target).value_or(SnapwellModel::returnValidFilePath(target));
}

} // namespace app
