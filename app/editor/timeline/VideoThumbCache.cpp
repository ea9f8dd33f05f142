#include "app/editor/timeline/VideoThumbCache.h"

#include "app/base/ImageCache.h"
#include "app/base/TextEncoding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace app {

namespace {

const QString kThumbsFolder = QStringLiteral("Thumbs");
const QString kThumbSuffix = QStringLiteral("jpg");

} // namespace

QString VideoThumbCache::folderNameForFile(const QString& filePath)
{
    if (filePath.isEmpty())
        return {};
    const QFileInfo file(filePath);
    const qint64 size = file.exists() ? file.size() : 0;
    return MD5String(QStringLiteral("Path:%1-FileSize:%2").arg(filePath).arg(size));
}

QString VideoThumbCache::fileNameForTime(const QString& folderName, double seconds)
{
    return QStringLiteral("/%1/%2/%3.%4")
        .arg(kThumbsFolder, folderName, QString::asprintf("%.2f", seconds), kThumbSuffix);
}

QString VideoThumbCache::keyOfFileName(const QString& fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

QString VideoThumbCache::fileNameForKey(const QString& folderName, const QString& key)
{
    return QStringLiteral("/%1/%2/%3.%4").arg(kThumbsFolder, folderName, key, kThumbSuffix);
}

QMap<QString, QString> VideoThumbCache::cachedKeys(const QString& folderName)
{
    QMap<QString, QString> keys;
    if (folderName.isEmpty())
        return keys;
    const QDir folder(ImageCache::imagePathWithAppendName(kThumbsFolder + QLatin1Char('/') + folderName));
    if (!folder.exists())
        return keys;
    for (const QString& entry : folder.entryList(QDir::Files)) {
        const QFileInfo info(entry);
        if (info.suffix() == kThumbSuffix)
            keys.insert(info.completeBaseName(), folder.filePath(entry));
    }
    return keys;
}

QList<VideoThumbCache::CachedThumb> VideoThumbCache::thumbsWithin(const QList<QString>& keys, float low,
                                                                  float high)
{
    QList<CachedThumb> thumbs;
    for (const QString& key : keys) {
        bool ok = false;
        const float time = key.toFloat(&ok);
        if (ok && time >= low && time <= high)
            thumbs.append({time, key});
    }
    std::stable_sort(thumbs.begin(), thumbs.end(),
                     [](const CachedThumb& a, const CachedThumb& b) { return a.time < b.time; });
    return thumbs;
}

QImage VideoThumbCache::image(const QString& fileName)
{
    return ImageCache::imageWithAppendName(fileName);
}

bool VideoThumbCache::write(const QImage& image, const QString& fileName)
{
    return ImageCache::writeImage(image, fileName);
}

} // namespace app
