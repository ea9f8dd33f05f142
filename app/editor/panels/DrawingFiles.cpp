#include "app/editor/panels/DrawingFiles.h"

#include "app/base/SnapwellModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace app {

QString DrawingFiles::wantedPath(const QString& folder)
{
    return QDir(folder).filePath(SnapwellModel::curDateString() + QLatin1Char('.') + kFileExtension);
}

DrawingFiles::Written DrawingFiles::writeNew(const QImage& image, const QString& wantedPath)
{
    if (image.isNull())
        return {{}, QCoreApplication::translate("DrawingFiles", "There is no picture to save.")};
    // Another save may take the free name between the look and the write:
    // whoever creates the file first has it, the other looks again.
    for (;;) {
        const QString path = SnapwellModel::returnValidFilePath(wantedPath);
        QFile reserved(path);
        if (reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reserved.close();
            const QString error = overwrite(image, path);
            if (!error.isEmpty())
                QFile::remove(path);
            return {path, error};
        }
        if (!QFile::exists(path))
            return {{}, reserved.errorString()};
    }
}

QString DrawingFiles::overwrite(const QImage& image, const QString& path)
{
    if (image.isNull())
        return QCoreApplication::translate("DrawingFiles", "There is no picture to save.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return file.errorString();
    return {};
}

} // namespace app
