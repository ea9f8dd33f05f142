#include "engine/model/LookupImageFiles.h"

#include "engine/model/ModelLog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

#include <list>
#include <mutex>

namespace engine {

namespace {

// A few looks are in use at a time; older tables make room.
constexpr std::size_t kLookupCacheEntries = 8;

struct LookupCacheEntry
{
    QString path;
    QDateTime modified;
    std::int64_t size = 0;
    QImage image;
};

QImage decodeLookupFile(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxLookupImageSide || size.height() > kMaxLookupImageSide) {
        qCWarning(lcModel) << "not a lookup table of a usable size:" << path;
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcModel) << "cannot read the lookup table" << path << reader.errorString();
    return image;
}

} // namespace

QImage lookupImageFromFile(const QString& path)
{
    static std::mutex mutex;
    static std::list<LookupCacheEntry> cache;

    // Devices and pipes are refused: reading one could block or never end.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || file.size() > kMaxLookupFileBytes)
        return {};
    const QString canonical = file.canonicalFilePath();
    const QDateTime modified = file.lastModified();

    std::lock_guard lock(mutex);
    for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
        if (entry->path == canonical && entry->modified == modified && entry->size == file.size()) {
            cache.splice(cache.begin(), cache, entry);
            return entry->image;
        }
    }
    LookupCacheEntry entry{canonical, modified, file.size(), decodeLookupFile(canonical)};
    cache.push_front(entry);
    if (cache.size() > kLookupCacheEntries)
        cache.pop_back();
    return entry.image;
}

} // namespace engine
