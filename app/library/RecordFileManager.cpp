#include "app/library/RecordFileManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaAsset.h"

#include <QFileInfo>

namespace app {

namespace {

const QString kRecordNameKey = QStringLiteral("name");
const QString kRecordPathKey = QStringLiteral("path");
const QString kRecordDurationKey = QStringLiteral("duration");
const QString kRecordSizeKey = QStringLiteral("size");
const QString kRecordDateKey = QStringLiteral("date");

} // namespace

QVariantMap RecordFile::info() const
{
    return {{kRecordNameKey, name},
            {kRecordPathKey, path},
            {kRecordDurationKey, duration},
            {kRecordSizeKey, size},
            {kRecordDateKey, date}};
}

RecordFile RecordFile::fromInfo(const QVariantMap& info)
{
    return {info.value(kRecordNameKey).toString(), info.value(kRecordPathKey).toString(),
            info.value(kRecordDurationKey).toDouble(), info.value(kRecordSizeKey).toLongLong(),
            info.value(kRecordDateKey).toDateTime()};
}

RecordFileManager& RecordFileManager::manager()
{
    static RecordFileManager instance;
    return instance;
}

QList<RecordFile> RecordFileManager::recordFiles() const
{
    QList<RecordFile> files;
    for (const QVariant& entry : platform::UserDefaults::standardUserDefaults().arrayForKey(kRecordFilesSavedKey))
        files.append(RecordFile::fromInfo(entry.toMap()));
    return files;
}

bool RecordFileManager::addFileWithPath(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    const RecordFile added{file.fileName(), file.absoluteFilePath(), asset ? asset->duration() : 0.0, file.size(),
                           QDateTime::currentDateTime()};

    QVariantList stored{added.info()};
    for (const RecordFile& listed : recordFiles()) {
        if (listed.path != added.path)
            stored.append(listed.info());
    }
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(stored, kRecordFilesSavedKey);
    defaults.synchronize();
    platform::NotificationCenter::defaultCenter().postNotificationName(kRecordFilesUpdatedNoti);
    return true;
}

} // namespace app
