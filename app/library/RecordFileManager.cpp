#include "app/library/RecordFileManager.h"

#include "engine/decode/QVPlayerItem.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/FileTimes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaAsset.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>

Q_LOGGING_CATEGORY(lcRecordFiles, "vd.library.recordfiles")

namespace app {

namespace {

// A detail as stored: texts pass, numbers become their text, anything else
// (a dictionary where a text belongs) reads as no value.
QString storedText(const QVariantMap& dict, const QString& key)
{
    const QVariant value = dict.value(key);
    return value.canConvert<QString>() ? value.toString() : QString();
}

// Whole numbers the way the list shows them: rounded, no grouping, no unit.
QString wholeNumberText(double value)
{
    return QString::asprintf("%.0f", value);
}

// Seconds of media in the file: what the container says, else what the
// engine's own player reads (it copes with streams whose container holds no
// duration), else 0.
double measuredDuration(const QString& path)
{
    if (const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
        asset && asset->duration() > 0)
        return asset->duration();
    if (const std::shared_ptr<engine::QVPlayerItem> item = engine::QVPlayerItem::create(path))
        return double(item->duration());
    return 0;
}

bool isListableFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void postRecordFilesUpdated()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(RecordFileManager::kRecordFilesUpdatedNoti);
}

platform::Error renameError(RecordFileManager::RenameError code, const QString& message)
{
    return platform::Error::make(RecordFileManager::kRenameErrorDomain, code, message);
}

RecordFileManager::RenameError renameErrorForErrno(int code)
{
    switch (code) {
    case EEXIST:
    case ENOTEMPTY:
        return RecordFileManager::kRenameFileExists;
    case EACCES:
    case EPERM:
    case EROFS:
        return RecordFileManager::kRenameNoPermission;
    case ENOENT:
        return RecordFileManager::kRenameNoSuchFile;
    case ENAMETOOLONG:
        return RecordFileManager::kRenameInvalidName;
    default:
        return RecordFileManager::kRenameWriteUnknown;
    }
}

} // namespace

RecordFile::RecordFile(const QVariantMap& dict)
    : m_fileName(storedText(dict, kFileNameKey)), m_filePath(storedText(dict, kFilePathKey)),
      m_fileLength(storedText(dict, kFileLengthKey)), m_fileSize(storedText(dict, kFileSizeKey)),
      m_fileDateStr(dict.contains(kFileDateKey) ? storedText(dict, kFileDateKey) : kUnknownDate)
{
    checkExists();
}

QVariantMap RecordFile::saveDict() const
{
    // QString() and QString("") store alike, but an empty text must be a
    // text, never a missing value.
    auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    return {{kFileNameKey, text(m_fileName)},
            {kFilePathKey, text(m_filePath)},
            {kFileLengthKey, text(m_fileLength)},
            {kFileSizeKey, text(m_fileSize)},
            {kFileDateKey, text(m_fileDateStr)}};
}

bool RecordFile::checkExists()
{
    m_missing = !isListableFile(m_filePath);
    return !m_missing;
}

RecordFileManager& RecordFileManager::manager()
{
    static RecordFileManager instance;
    if (instance.m_loadedFrom != &platform::UserDefaults::standardUserDefaults())
        instance.load();
    return instance;
}

void RecordFileManager::load()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    m_loadedFrom = &defaults;
    m_recordFiles.clear();
    const QVariantList stored = defaults.arrayForKey(kRecordFilesSavedKey);
    for (qsizetype index = 0; index < stored.size(); ++index) {
        const QVariant& value = stored[index];
        if (value.typeId() != QMetaType::QVariantMap) {
            qCWarning(lcRecordFiles) << "left out stored recording" << index << "- not a dictionary";
            continue;
        }
        auto file = std::make_shared<RecordFile>(value.toMap());
        if (file->filePath().isEmpty() || fileWithPath(file->filePath())) {
            qCWarning(lcRecordFiles) << "left out stored recording" << index << "- no path or listed twice"
                                     << file->filePath();
            continue;
        }
        m_recordFiles.append(std::move(file));
    }
}

RecordFilePtr RecordFileManager::fileWithPath(const QString& path) const
{
    for (const RecordFilePtr& file : m_recordFiles) {
        if (file->filePath() == path)
            return file;
    }
    return nullptr;
}

void RecordFileManager::saveData()
{
    QVariantList stored;
    stored.reserve(m_recordFiles.size());
    for (const RecordFilePtr& file : m_recordFiles)
        stored.append(file->saveDict());
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(stored, kRecordFilesSavedKey);
    platform::Error error;
    if (!defaults.synchronize(&error))
        qCWarning(lcRecordFiles) << "recordings list kept for the next save:" << error.message();
}

bool RecordFileManager::addFileWithPath(const QString& path)
{
    if (!isListableFile(path) || fileWithPath(path))
        return false;

    const QDateTime created = platform::fileCreationDate(path);
    QVariantMap dict{
        {RecordFile::kFilePathKey, path},
        {RecordFile::kFileNameKey, QFileInfo(path).fileName()},
        {RecordFile::kFileLengthKey, wholeNumberText(measuredDuration(path))},
        {RecordFile::kFileSizeKey, wholeNumberText(double(QFileInfo(path).size()))},
        {RecordFile::kFileDateKey, created.isValid() ? created.toString(RecordFile::kDateFormat) : RecordFile::kUnknownDate},
    };
    m_recordFiles.prepend(std::make_shared<RecordFile>(dict));
    saveData();
    postRecordFilesUpdated();
    return true;
}

void RecordFileManager::removeFileWithPath(const QString& path)
{
    if (const RecordFilePtr file = fileWithPath(path)) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            qCWarning(lcRecordFiles) << "cannot delete" << path << "- its entry goes all the same";
        m_recordFiles.removeOne(file);
    }
    saveData();
    postRecordFilesUpdated();
}

void RecordFileManager::updateFileWithPath(const QString& path)
{
    const RecordFilePtr file = fileWithPath(path);
    if (!file || !isListableFile(path))
        return;
    const double duration = measuredDuration(path);
    if (duration <= 1.0)
        return;
    file->setFileLength(wholeNumberText(duration));
    saveData();
    postRecordFilesUpdated();
}

bool RecordFileManager::isValidFileName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

void RecordFileManager::updateFileWithPath(const QString& oldPath, const QString& newName,
                                           const RenameCompletion& completion)
{
    if (!isValidFileName(newName)) {
        completion(renameError(kRenameInvalidName, QStringLiteral("\"%1\" cannot name a file").arg(newName)));
        return;
    }
    const QString newPath = QFileInfo(oldPath).path() + QLatin1Char('/') + newName;
    const RecordFilePtr file = fileWithPath(oldPath);
    if (newPath == oldPath) {
        if (file)
            file->checkExists();
        completion(isListableFile(oldPath) ? std::nullopt
                                           : std::optional(renameError(kRenameNoSuchFile,
                                                                       QStringLiteral("%1 is gone").arg(oldPath))));
        return;
    }
    // A listed file that vanished still owns its name: taking it would give
    // two entries one path, and deleting either would delete the other's file.
    if (fileWithPath(newPath)) {
        completion(renameError(kRenameFileExists, QStringLiteral("%1 is listed already").arg(newPath)));
        return;
    }
    // Within one folder this is a single rename that refuses to replace a
    // file, even one made a moment ago: never a copy and a delete.
    if (const std::optional<platform::Error> error = platform::moveFileWithoutReplacing(oldPath, newPath)) {
        if (file)
            file->checkExists();
        completion(renameError(renameErrorForErrno(error->code), error->message()));
        return;
    }
    if (file) {
        file->setFilePath(newPath);
        file->setFileName(QFileInfo(newPath).fileName());
        file->checkExists();
        saveData();
    }
    completion(std::nullopt);
}

bool RecordFileManager::checkFiles()
{
    bool changed = false;
    for (const RecordFilePtr& file : m_recordFiles) {
        const bool wasMissing = file->isMissing();
        file->checkExists();
        changed = changed || wasMissing != file->isMissing();
    }
    return changed;
}

} // namespace app
