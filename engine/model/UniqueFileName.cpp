#include "engine/model/UniqueFileName.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace engine {

QString fileName()
{
    const double seconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const int random = int(QRandomGenerator::global()->generate() % 10000);
    return QStringLiteral("%1_%2").arg(QString::number(seconds, 'f', 0)).arg(random);
}

QString fileName(const QString& folder, const QString& suffix)
{
    QString name = fileName();
    if (folder.isEmpty())
        return name;
    const QDir dir(folder);
    while (QFileInfo::exists(dir.filePath(name + suffix)))
        name = fileName();
    return name;
}

} // namespace engine
