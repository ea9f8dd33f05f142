#include "app/base/ImageCache.h"

#include "app/base/BaseLogging.h"
#include "app/base/TextEncoding.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>

namespace app {

namespace {

constexpr int kFetchTimeoutMs = 30000;

// The name with every component that could leave the cache folder made
// harmless: empty and "." components are dropped, ".." is escaped.
QString safeRelativePath(const QString& name)
{
    QStringList kept;
    for (QString component : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        component.remove(QChar(0));
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String(".."))
            component = QStringLiteral("%2E%2E");
        kept.append(component);
    }
    return kept.join(QLatin1Char('/'));
}

QByteArray fetch(const QUrl& url)
{
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return {};
    // A manager and loop of this call's own, so it works on any thread.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->error() != QNetworkReply::NoError) {
        qCInfo(lcBase) << "could not fetch an image:" << reply->errorString();
        return {};
    }
    return reply->readAll();
}

// Reads the address and caches what it gives; null when it is no image.
QImage fetchAndCache(const QString& address)
{
    const QImage image = QImage::fromData(fetch(QUrl(address)));
    if (!image.isNull())
        ImageCache::writeImage(image, ImageCache::nameForAddress(address));
    return image;
}

} // namespace

QString ImageCache::tempDirectory()
{
    const QString folder =
        QDir(platform::userFolder(platform::UserFolder::Temporary)).filePath(QStringLiteral("Cache Sources"));
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

QString ImageCache::imagePathWithAppendName(const QString& name)
{
    const QString relative = safeRelativePath(name);
    return relative.isEmpty() ? tempDirectory() : QDir(tempDirectory()).filePath(relative);
}

QImage ImageCache::imageWithAppendName(const QString& name)
{
    return QImage(imagePathWithAppendName(name));
}

bool ImageCache::writeImage(const QImage& image, const QString& name)
{
    if (safeRelativePath(name).isEmpty())
        return false;
    const QString path = imagePathWithAppendName(name);
    QDir().mkpath(QFileInfo(path).path());
    if (image.isNull())
        return false;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        if (!image.save(&file, "JPEG")) {
            file.cancelWriting();
            file.open(QIODevice::WriteOnly);
            image.save(&file, "PNG");
        }
        file.commit();
    }
    return true;
}

QImage ImageCache::imageWithPath(const QString& address)
{
    if (address.isEmpty())
        return {};
    const QImage cached = imageWithAppendName(nameForAddress(address));
    return cached.isNull() ? fetchAndCache(address) : cached;
}

void ImageCache::loadImageWithPath(const QString& address, ImageHandler handler)
{
    if (address.isEmpty())
        return;
    const QImage cached = imageWithAppendName(nameForAddress(address));
    if (!cached.isNull()) {
        if (handler)
            handler(cached);
        return;
    }
    platform::Dispatch::global()->async([address, handler = std::move(handler)] {
        const QImage image = fetchAndCache(address);
        // Handed over without waiting: the main thread may itself be waiting
        // for this queue.
        if (!image.isNull() && handler)
            platform::Dispatch::main()->async([handler, image] { handler(image); });
    });
}

void ImageCache::clearCache()
{
    QDir(tempDirectory()).removeRecursively();
}

quint64 ImageCache::cacheFileSize()
{
    return quint64(QFileInfo(tempDirectory()).size());
}

QString ImageCache::nameForAddress(const QString& address)
{
    return QStringLiteral("Remote/") + app::MD5String(address);
}

} // namespace app
