#pragma once

#include "engine/model/QVProject.h"

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace engine {

// Keeper of the editor's project folders: one folder per project directly
// below the projects root, named like the project. A folder counts as a
// project when it holds "data.plist" (or the older marker
// "PVProject.plist"). The manager creates, lists, copies, renames and deletes
// those folders, remembers the project open in the editor and finds the most
// recently changed one. Everything it knows comes from the folders, so a
// fresh process sees the same projects.
//
// Project names are single path components (no separators, no ".."), and
// every folder the manager acts on lies directly below the root: a name or
// path that does not is refused.
//
// Main-thread object; every call does its file work synchronously.
class QVProjectManager
{
public:
    static inline const QString kProjectRecordName = QStringLiteral("data.plist");
    static inline const QString kLegacyProjectMarker = QStringLiteral("PVProject.plist");
    static inline const QString kCloudServerFolder = QStringLiteral(".CloudServer");
    // The root the application uses, set at launch (resolve it onto this
    // desktop's folders first).
    static inline const QString kApplicationProjectsFolder = QStringLiteral("~/Movies/Vidlark Dedudo/Dedudo");
    static inline const QString kErrorDomain = QStringLiteral("QVProjectManager");
    // Texts the rename callback receives when the name is taken.
    static inline const QString kNameTakenLog = QStringLiteral("文件存在");
    static inline const QString kNameTakenMessage = QStringLiteral("存在相同文件");

    using RenameCompletion = std::function<void(bool success, const QString& message)>;

    static QVProjectManager& defaultManager();

    // Starts with the folder "video" of the program's data folder as the
    // root and creates it when missing.
    QVProjectManager();
    virtual ~QVProjectManager() = default;
    QVProjectManager(const QVProjectManager&) = delete;
    QVProjectManager& operator=(const QVProjectManager&) = delete;

    QString projectDirectory() const { return m_projectDirectory; }
    // Only stores the path; the folder comes into being with the first
    // project created in it.
    void setProjectDirectory(const QString& path) { m_projectDirectory = path; }

    // --- Listing ---

    // The names inside a folder, or with `deep` the relative paths of
    // everything below it; none when the folder cannot be read.
    static std::optional<QStringList> listFilesInDirectoryAtPath(const QString& path, bool deep);
    // The root's entries (plain files too) as full paths, newest first.
    QStringList fetchProjectPaths() const;
    // The entries that are project folders, newest first.
    QStringList projectPaths() const;
    // projectPaths, ordered anew by modification time, newest first.
    QStringList timeOrderProjects() const;
    void setTimeOrderProjects(const QStringList& paths) { m_timeOrderProjects = paths; }
    // The opened projects, read on first use (without media data); folders
    // whose record does not open are left out.
    QList<QVProjectPtr>& projectInfos();
    QList<QVProjectPtr>& resetProjectInfos();
    void addProject(const QVProjectPtr& project);

    // --- Recent and current project ---

    // The newest project folder, opened; none without one or when it does
    // not open.
    QVProjectPtr fetchRecentChangesProject(bool isFetchData) const;
    // Always answers afresh, whatever was stored.
    QVProjectPtr recentChangesProject() const { return fetchRecentChangesProject(false); }
    void setRecentChangesProject(const QVProjectPtr& project) { m_recentChangesProject = project; }
    QVProjectPtr currentProject() const { return m_currentProject; }
    void setCurrentProject(const QVProjectPtr& project) { m_currentProject = project; }
    // Opens the folder as the current project, but only one of projectPaths.
    void openVideoProjectWithPath(const QString& path);

    // --- Creating ---

    // A new project in the folder of that name, or of the name followed by
    // "_2", "_3", ... for the first free one; saved at once. None when the
    // name is not a single path component or the project cannot be written.
    QVProjectPtr createProjectWithName(const QString& name);
    // A new project named like the file (without its extension); nothing is
    // taken from the file.
    QVProjectPtr importProjectWithPath(const QString& path);
    static bool createDirectoryAtPath(const QString& path, platform::Error* error = nullptr);

    // --- Copying ---

    // Copies the folder of that name to "<name>_copy", "<name>_copy2", ...
    // inside the root; the copy takes its folder's name and its media inside
    // the folder point into the copy.
    bool copyProjectWithName(const QString& name);
    bool copyProjectWithPath(const QString& path);
    // Copies a file or folder; ".CloudServer" is left out of the copy.
    static bool copyProjectPath(const QString& from, const QString& to, platform::Error* error = nullptr);

    // --- Renaming and deleting ---

    // Calls back with false and kNameTakenMessage when the new name is
    // taken, with false and the reason on any other failure, with true and
    // an empty text on success. The cached projectInfos stay as they are.
    void renameProjectWithName(const QString& oldName, const QString& newName,
                               const RenameCompletion& complete = {});
    bool deleteProjectWithName(const QString& name);
    // Takes the project out of the cache first, then deletes the folder.
    bool deleteProjectWithPath(const QString& path);
    static bool removeItemAtPath(const QString& path, platform::Error* error = nullptr);

    static bool isExistsAtPath(const QString& path);
    bool isSameProjectWithProjectName(const QString& name) const;

protected:
    // Runs once the shared instance exists; nothing to do yet.
    virtual void setup() {}

private:
    // The folder of a project name inside the root; none for a name that is
    // not a single path component.
    std::optional<QString> folderOfName(const QString& name) const;
    bool liesDirectlyInRoot(const QString& path) const;
    static bool isProjectFolder(const QString& path);

    QString m_projectDirectory;
    QVProjectPtr m_currentProject;
    QVProjectPtr m_recentChangesProject;
    QStringList m_timeOrderProjects;
    std::optional<QList<QVProjectPtr>> m_projectInfos;
};

} // namespace engine
