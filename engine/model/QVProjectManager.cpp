#include "engine/model/QVProjectManager.h"

#include "engine/model/ModelLog.h"
#include "engine/model/ProjectFileNames.h"
#include "engine/model/QVSource.h"

#include "platform/foundation/Localized.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace engine {

namespace {

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

platform::Error managerError(int code, const QString& message)
{
    return platform::Error::make(QVProjectManager::kErrorDomain, code, message);
}

// Seconds since 1970 of an entry's last change; 0 when it cannot be read or
// lies before 1970.
qint64 modificationSeconds(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    if (!modified.isValid())
        return 0;
    return std::max<qint64>(modified.toSecsSinceEpoch(), 0);
}

bool copyRecursively(const QString& from, const QString& to, platform::Error* error)
{
    const QFileInfo source(from);
    if (!source.isDir() || source.isSymLink()) {
        if (QFile::copy(from, to))
            return true;
        platform::setError(error, managerError(4, QStringLiteral("cannot copy %1 to %2").arg(from, to)));
        return false;
    }
    if (!QDir().mkpath(to)) {
        platform::setError(error, managerError(5, QStringLiteral("cannot create %1").arg(to)));
        return false;
    }
    const QDir folder(from);
    for (const QString& name : folder.entryList(kEveryEntry)) {
        if (!copyRecursively(folder.filePath(name), QDir(to).filePath(name), error))
            return false;
    }
    return true;
}

// The path of `path` relative to `folder`, or none when it does not lie
// inside it.
std::optional<QString> insidePart(const QString& path, const QString& folder)
{
    const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(prefix))
        return std::nullopt;
    return clean.mid(prefix.size());
}

// Gives a copied project record its new name, and points the media that lay
// inside the copied folder into the copy.
bool retargetCopiedRecord(const QString& originalFolder, const QString& copyFolder, const QString& name)
{
    const QString recordPath = QDir(copyFolder).filePath(QVProjectManager::kProjectRecordName);
    const QVariant read = platform::PropertyList::read(recordPath);
    if (read.typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap record = read.toMap();
    record.insert(QVProject::kProjectNameKey, name);
    for (const QString& key :
         {QVProject::kAssetsKey, QVProject::kAnnotationsKey, QVProject::kSourceLibraryKey}) {
        QVariantList entries = record.value(key).toList();
        for (QVariant& entry : entries) {
            QVariantMap source = entry.toMap();
            if (const auto inside = insidePart(source.value(QVSource::kPathKey).toString(), originalFolder)) {
                source.insert(QVSource::kPathKey, QDir(copyFolder).filePath(*inside));
                entry = source;
            }
        }
        if (record.contains(key))
            record.insert(key, entries);
    }
    platform::Error error;
    if (!platform::PropertyList::write(record, recordPath, platform::PropertyList::Format::Xml, &error)) {
        qCWarning(lcModel) << "cannot rename the copied project" << copyFolder << error.message();
        return false;
    }
    return true;
}

} // namespace

QVProjectManager& QVProjectManager::defaultManager()
{
    // Never destroyed: projects it holds may still be in use while the
    // program's statics go away.
    static QVProjectManager* const manager = [] {
        auto* made = new QVProjectManager;
        made->setup();
        return made;
    }();
    return *manager;
}

QVProjectManager::QVProjectManager()
    : m_projectDirectory(
          QDir(platform::userFolder(platform::UserFolder::Library)).filePath(QStringLiteral("video")))
{
    createDirectoryAtPath(m_projectDirectory);
}

// --- Listing ---

std::optional<QStringList> QVProjectManager::listFilesInDirectoryAtPath(const QString& path, bool deep)
{
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return std::nullopt;
    const QDir folder(path);
    if (!deep)
        return folder.entryList(kEveryEntry, QDir::Name);
    QStringList paths;
    QDirIterator it(path, kEveryEntry, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << folder.relativeFilePath(it.next());
    paths.sort();
    return paths;
}

QStringList QVProjectManager::fetchProjectPaths() const
{
    const auto names = listFilesInDirectoryAtPath(m_projectDirectory, false);
    if (!names)
        return {};
    struct Entry
    {
        QString path;
        QDateTime modified;
    };
    QList<Entry> entries;
    const QDir root(m_projectDirectory);
    for (const QString& name : *names)
        entries.append({root.filePath(name), QFileInfo(root.filePath(name)).lastModified()});
    // Entries whose date cannot be read go last.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.modified.isValid() != b.modified.isValid())
            return a.modified.isValid();
        return a.modified > b.modified;
    });
    QStringList paths;
    for (const Entry& entry : entries)
        paths << entry.path;
    return paths;
}

bool QVProjectManager::isProjectFolder(const QString& path)
{
    const QDir folder(path);
    return QFileInfo(folder.filePath(kProjectRecordName)).isFile() ||
           QFileInfo(folder.filePath(kLegacyProjectMarker)).isFile();
}

QStringList QVProjectManager::projectPaths() const
{
    QStringList paths = fetchProjectPaths();
    paths.removeIf([](const QString& path) { return !isProjectFolder(path); });
    return paths;
}

QStringList QVProjectManager::timeOrderProjects() const
{
    QStringList paths = projectPaths();
    QList<qint64> times;
    for (const QString& path : paths)
        times << modificationSeconds(path);
    // An exchange sort: each position takes the newest of the entries after
    // it.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        for (qsizetype j = i + 1; j < paths.size(); ++j) {
            if (times[i] < times[j]) {
                paths.swapItemsAt(i, j);
                times.swapItemsAt(i, j);
            }
        }
    }
    return paths;
}

QList<QVProjectPtr>& QVProjectManager::projectInfos()
{
    if (!m_projectInfos) {
        QList<QVProjectPtr> projects;
        for (const QString& path : fetchProjectPaths()) {
            if (!isProjectFolder(path))
                continue;
            if (auto project = QVProject::projectWithFilePath(path, false))
                projects << project;
        }
        m_projectInfos = projects;
    }
    return *m_projectInfos;
}

QList<QVProjectPtr>& QVProjectManager::resetProjectInfos()
{
    m_projectInfos.reset();
    return projectInfos();
}

void QVProjectManager::addProject(const QVProjectPtr& project)
{
    if (project && !projectInfos().contains(project))
        projectInfos() << project;
}

// --- Recent and current project ---

QVProjectPtr QVProjectManager::fetchRecentChangesProject(bool isFetchData) const
{
    const QStringList ordered = timeOrderProjects();
    if (ordered.isEmpty())
        return nullptr;
    return QVProject::projectWithFilePath(ordered.first(), isFetchData);
}

void QVProjectManager::openVideoProjectWithPath(const QString& path)
{
    if (!projectPaths().contains(path))
        return;
    if (auto project = QVProject::projectWithFilePath(path, true))
        m_currentProject = project;
}

// --- Creating ---

std::optional<QString> QVProjectManager::folderOfName(const QString& name) const
{
    if (!isPlainFileName(name)) {
        qCWarning(lcModel) << "refusing the project name" << name;
        return std::nullopt;
    }
    return QDir(m_projectDirectory).filePath(name);
}

QVProjectPtr QVProjectManager::createProjectWithName(const QString& name)
{
    auto folder = folderOfName(name);
    if (!folder)
        return nullptr;
    QString candidate = name;
    for (int counter = 2; isExistsAtPath(*folder); ++counter) {
        candidate = QStringLiteral("%1_%2").arg(name).arg(counter);
        folder = QDir(m_projectDirectory).filePath(candidate);
    }
    platform::Error error;
    if (!createDirectoryAtPath(*folder, &error)) {
        qCWarning(lcModel) << "cannot create the project folder" << *folder << error.message();
        return nullptr;
    }
    auto project = QVProject::create();
    project->setProjectPath(*folder);
    project->setProjectName(candidate);
    if (!project->save()) {
        // A folder without its record is no project: leave nothing behind.
        QDir(*folder).removeRecursively();
        return nullptr;
    }
    if (m_projectInfos)
        m_projectInfos->append(project);
    return project;
}

QVProjectPtr QVProjectManager::importProjectWithPath(const QString& path)
{
    return createProjectWithName(QFileInfo(path).completeBaseName());
}

bool QVProjectManager::createDirectoryAtPath(const QString& path, platform::Error* error)
{
    if (QDir().mkpath(path))
        return true;
    platform::setError(error, managerError(1, QStringLiteral("cannot create the folder %1").arg(path)));
    return false;
}

// --- Copying ---

bool QVProjectManager::copyProjectWithName(const QString& name)
{
    const auto original = folderOfName(name);
    if (!original)
        return false;
    QString candidate = name;
    QString folder = *original;
    for (int attempt = 1; isExistsAtPath(folder); ++attempt) {
        candidate = attempt == 1 ? name + QStringLiteral("_copy")
                                 : QStringLiteral("%1_copy%2").arg(name).arg(attempt);
        folder = QDir(m_projectDirectory).filePath(candidate);
    }
    platform::Error error;
    if (!copyProjectPath(*original, folder, &error)) {
        qCWarning(lcModel) << "cannot copy the project" << name << error.message();
        return false;
    }
    if (retargetCopiedRecord(*original, folder, candidate)) {
        if (auto copy = QVProject::projectWithFilePath(folder, true)) {
            copy->save();
            if (m_projectInfos)
                m_projectInfos->append(copy);
        }
    }
    return true;
}

bool QVProjectManager::copyProjectWithPath(const QString& path)
{
    return copyProjectWithName(QFileInfo(QDir::cleanPath(path)).fileName());
}

bool QVProjectManager::copyProjectPath(const QString& from, const QString& to, platform::Error* error)
{
    if (!isExistsAtPath(from)) {
        platform::setError(error, managerError(2, QStringLiteral("%1 does not exist").arg(from)));
        return false;
    }
    const QString parent = QFileInfo(to).absolutePath();
    if (!isExistsAtPath(parent) && !createDirectoryAtPath(parent, error))
        return false;
    const bool copied = copyRecursively(from, to, error);
    QDir(QDir(to).filePath(kCloudServerFolder)).removeRecursively();
    return copied;
}

// --- Renaming and deleting ---

void QVProjectManager::renameProjectWithName(const QString& oldName, const QString& newName,
                                             const RenameCompletion& complete)
{
    const auto report = [&](bool success, const QString& message) {
        if (complete)
            complete(success, message);
    };
    const auto oldFolder = folderOfName(oldName);
    const auto newFolder = folderOfName(newName);
    if (!oldFolder || !newFolder) {
        report(false, platform::localized("The project name is not valid."));
        return;
    }
    if (isExistsAtPath(*newFolder)) {
        qCInfo(lcModel).noquote() << kNameTakenLog;
        report(false, kNameTakenMessage);
        return;
    }
    if (!isExistsAtPath(*oldFolder)) {
        report(false, platform::localized("The project does not exist."));
        return;
    }

    // A project that opens renames itself: its folder moves and the media
    // inside it follow. Any other folder simply moves.
    const auto project = QVProject::projectWithFilePath(*oldFolder, false);
    platform::Error error;
    bool renamed = false;
    if (project && project->projectName() != newName) {
        renamed = project->setProjectName(newName, &error);
    } else {
        renamed = QDir().rename(*oldFolder, *newFolder);
        if (!renamed)
            error = managerError(3, QStringLiteral("cannot move %1 to %2").arg(*oldFolder, *newFolder));
        else if (project) {
            project->setProjectPath(*newFolder);
            renamed = project->save();
        }
    }
    if (!renamed) {
        qCWarning(lcModel).noquote() << error.message();
        report(false, error.message());
        return;
    }
    report(true, QString());
}

bool QVProjectManager::deleteProjectWithName(const QString& name)
{
    const auto folder = folderOfName(name);
    if (!folder || !isExistsAtPath(*folder) || !removeItemAtPath(*folder))
        return false;
    resetProjectInfos();
    return true;
}

bool QVProjectManager::deleteProjectWithPath(const QString& path)
{
    if (!liesDirectlyInRoot(path)) {
        qCWarning(lcModel) << "refusing to delete" << path << "outside the projects folder";
        return false;
    }
    if (m_projectInfos) {
        for (qsizetype i = m_projectInfos->size() - 1; i >= 0; --i) {
            if ((*m_projectInfos)[i]->projectPath() == path) {
                m_projectInfos->removeAt(i);
                break;
            }
        }
    }
    if (!removeItemAtPath(path))
        return false;
    resetProjectInfos();
    return true;
}

bool QVProjectManager::removeItemAtPath(const QString& path, platform::Error* error)
{
    const QFileInfo info(path);
    const bool removed =
        info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed)
        platform::setError(error, managerError(6, QStringLiteral("cannot remove %1").arg(path)));
    return removed;
}

bool QVProjectManager::liesDirectlyInRoot(const QString& path) const
{
    const QFileInfo entry(path);
    const QString root = QFileInfo(m_projectDirectory).canonicalFilePath();
    return entry.exists() && !root.isEmpty() && isPlainFileName(entry.fileName()) &&
           QFileInfo(entry.absolutePath()).canonicalFilePath() == root;
}

bool QVProjectManager::isExistsAtPath(const QString& path)
{
    return QFileInfo::exists(path);
}

bool QVProjectManager::isSameProjectWithProjectName(const QString& name) const
{
    const auto folder = folderOfName(name);
    return folder && isExistsAtPath(*folder);
}

} // namespace engine
