#include "app/base/SnapwellModel.h"

#include "app/base/BaseLogging.h"
#include "app/base/MovieHeader.h"
#include "app/base/VideoParamsManager.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/StoredValues.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"
#include "platform/media/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

const QString kRecordDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

void createFolder(const QString& path)
{
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
}

void storeAndSynchronize(const QVariant& value, const QString& key)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(value, key);
    defaults.synchronize();
}

// Fills the placeholders "%d" and "%@" in order, so the translated
// texts keep the keys they have always had.
QString fillPlaceholders(QString format, const QStringList& values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype number = format.indexOf(QLatin1String("%d"), from);
        const qsizetype object = format.indexOf(QLatin1String("%@"), from);
        const qsizetype at = number >= 0 && (object < 0 || number < object) ? number : object;
        if (at < 0)
            break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

// Whole seconds of a non-negative duration given as a double.
qint64 wholeSeconds(double seconds)
{
    return qint64(std::trunc(seconds));
}

platform::Error listingError(const QString& path, const std::error_code& code)
{
    return platform::Error::make(SnapwellModel::kErrorDomain, code.value(),
                                 QStringLiteral("The folder \"%1\" could not be listed: %2")
                                     .arg(path, QString::fromStdString(code.message())));
}

// The entries of a folder, sorted by name, or the error of reading it.
std::optional<platform::Error> readFolder(const QString& path, QStringList* names)
{
    std::error_code code;
    std::filesystem::directory_iterator it(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                           code);
    if (code)
        return listingError(path, code);
    while (it != std::filesystem::directory_iterator()) {
        names->append(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string())));
        it.increment(code);
        if (code)
            return listingError(path, code);
    }
    names->sort();
    return std::nullopt;
}

} // namespace

SnapwellModel& SnapwellModel::shareModel()
{
    static SnapwellModel model;
    return model;
}

QString SnapwellModel::rootPath()
{
    return platform::resolveUserPath(QStringLiteral("~/Movies/Vidlark Dedudo"));
}

SnapwellModel::SnapwellModel()
    : m_shapeColor(QColor(QStringLiteral("#00E7BC"))), m_shapeFillColor(Qt::transparent),
      m_textFontStyle(QStringLiteral("Regular")), m_textFoneName(QStringLiteral("Helvetica")),
      m_textStringColor(QColor(QStringLiteral("#3B99FC"))), m_textFieldColor(Qt::transparent),
      m_textBorderColor(Qt::transparent), m_brushColor(QColor(QStringLiteral("#3497FF")))
{
    const QString root = rootPath();
    createFolder(root + QStringLiteral("/Convert"));
    createFolder(root + QStringLiteral("/Export"));
    m_importConvertFilePath = root;
    m_importMusicFilePath = root;
    m_defaultExportPath = root + QStringLiteral("/Export");
    m_defaultConvertPath = root + QStringLiteral("/Convert");

    m_defaultRecordFilePath = root + QStringLiteral("/Record/Video");
    m_defaultRecordAudioFilePath = root + QStringLiteral("/Record/Audio");
    createFolder(m_defaultRecordFilePath);
    createFolder(m_defaultRecordAudioFilePath);

    // The user's own folders are remembered but not created: they may be on
    // a disk that is not mounted now.
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    const QVariant videoFolder = defaults.objectForKey(kDefaultRecordFilePathKey);
    if (videoFolder.isValid())
        setDefaultRecordFilePath(videoFolder.toString());
    const QVariant audioFolder = defaults.objectForKey(kDefaultRecordAudioFilePathKey);
    if (audioFolder.isValid())
        setDefaultRecordAudioFilePath(audioFolder.toString());

    const QVariant count = defaults.objectForKey(kScreenRecordCountKey);
    setScreenRecordCount(count.isValid() ? int(platform::storedInteger(count)) : 0);

    const QVariant firstDate = defaults.objectForKey(kFirstScreenRecordDateKey);
    if (firstDate.isValid())
        m_firstScreenRecordDate = QDateTime::fromString(firstDate.toString(), kRecordDateFormat);
}

void SnapwellModel::setDefaultRecordFilePath(const QString& path)
{
    m_defaultRecordFilePath = path;
    storeAndSynchronize(path, kDefaultRecordFilePathKey);
}

void SnapwellModel::setDefaultRecordAudioFilePath(const QString& path)
{
    m_defaultRecordAudioFilePath = path;
    storeAndSynchronize(path, kDefaultRecordAudioFilePathKey);
}

void SnapwellModel::setScreenRecordCount(int count)
{
    m_screenRecordCount = count;
    storeAndSynchronize(QString::number(count), kScreenRecordCountKey);
}

void SnapwellModel::setFirstScreenRecordDate(const QDateTime& date)
{
    m_firstScreenRecordDate = date;
    storeAndSynchronize(date.isValid() ? QVariant(date.toLocalTime().toString(kRecordDateFormat))
                                       : QVariant(),
                        kFirstScreenRecordDateKey);
}

QStringList SnapwellModel::supportAudioExtensions()
{
    static const QStringList extensions = [] {
        const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
        QStringList list;
        for (const QString& format : catalogue.audioFormat())
            list.append(catalogue.audioExtension(format));
        return list;
    }();
    return extensions;
}

QString SnapwellModel::curDateString()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString SnapwellModel::videoDurationStringWithValue(double seconds)
{
    if (seconds < 0.0001)
        return QStringLiteral("--:--:--");
    const qint64 s = wholeSeconds(seconds);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString SnapwellModel::videoLengthPlaceholdStringWithDuration(double seconds)
{
    if (seconds < 0.0001)
        return QStringLiteral("--:--:--");
    const qint64 s = wholeSeconds(seconds);
    if (s >= 3600)
        return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
    return QString::asprintf("%02lld:%02lld", (s % 3600) / 60, s % 60);
}

QString SnapwellModel::returnTimeInfoWithSecond(double seconds)
{
    if (seconds < 0.0001)
        return QStringLiteral("0");
    const qint64 s = wholeSeconds(seconds);
    const QString minutes = QString::asprintf(s % 3600 < 600 ? "0%lld" : "%lld", (s % 3600) / 60);
    // The seconds part carries its own leading space.
    const QString secs = QString::asprintf(s % 60 <= 9 ? " 0%lld" : " %lld", s % 60);
    if (s >= 3600)
        return fillPlaceholders(platform::localized("%d hour(s) %@ min(s) %@ sec(s) left"),
                                {QString::number(s / 3600), minutes, secs});
    if (s >= 60)
        return fillPlaceholders(platform::localized("%@ min(s) %@ sec(s) left"), {minutes, secs});
    return fillPlaceholders(platform::localized("%d sec(s) left"), {QString::number(s % 60)});
}

QString SnapwellModel::fileSizeFromString(double bytes)
{
    constexpr double kGiB = 1073741824.0;
    constexpr double kMiB = 1048576.0;
    if (bytes > kGiB)
        return QString::asprintf("%.1fGB", bytes / kGiB);
    if (bytes > kMiB)
        return QString::asprintf("%.1fMB", bytes / kMiB);
    return QString::asprintf("%.0fKB", bytes / 1024);
}

double SnapwellModel::fileSizeWithPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    return double(info.size()) / 1048576.0;
}

qint64 SnapwellModel::returnVideoDurationWithPath(const QString& path)
{
    if (path.isEmpty()) {
        qCWarning(lcBase) << "filePath:nil";
        return 0;
    }
    // MP4 and QuickTime files: the header's own values, so that a time scale
    // of 0 (an unreadable duration) gives 0 s.
    if (const std::optional<MovieHeader> header = MovieHeader::read(path))
        return header->wholeSeconds();
    // Other containers; a file that cannot be read, or whose duration is
    // unknown, lasts 0 s.
    const auto asset = platform::media::MediaAsset::open(path);
    const double seconds = asset ? asset->duration() : 0;
    return std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
}

QString SnapwellModel::returnValidFilePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString name = info.completeBaseName();
    const QString extension = info.suffix();
    const QDir folder = info.dir();
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 %2.%3").arg(name).arg(n).arg(extension);
        if (!entries.contains(candidate))
            return folder.filePath(candidate);
    }
}

QString SnapwellModel::validParamsTitleWithFileType(const QString& fileType)
{
    QStringList taken;
    for (const std::shared_ptr<VideoParams>& params : VideoParamsManager::defaultManager().allVideoParams()) {
        if (params && params->fileType() == fileType)
            taken << params->title();
    }
    for (int n = 1;; ++n) {
        const QString title = QStringLiteral("%1-%2 %3").arg(fileType, QStringLiteral("custom")).arg(n);
        if (!taken.contains(title))
            return title;
    }
}

std::optional<platform::Error> SnapwellModel::listFilesWithPath(const QString& path)
{
    QStringList names;
    if (auto error = readFolder(path, &names))
        return error;
    for (const QString& name : names) {
        const QString full = QDir(path).filePath(name);
        const QFileInfo info(full);
        if (info.isSymLink() && info.isDir())
            continue; // a link to a folder may lead back up the tree
        if (info.isDir())
            listFilesWithPath(full);
        else
            m_filesArr.append(full);
    }
    return std::nullopt;
}

void SnapwellModel::listFilesWithPath(const QString& path, bool needSubDirectory,
                                      const ListCompletion& complention)
{
    m_filesArr.clear();
    std::optional<platform::Error> error;
    if (needSubDirectory) {
        error = listFilesWithPath(path);
    } else {
        QStringList names;
        error = readFolder(path, &names);
        for (const QString& name : names)
            m_filesArr.append(QDir(path).filePath(name));
    }
    if (complention)
        complention(m_filesArr, error);
}

} // namespace app
