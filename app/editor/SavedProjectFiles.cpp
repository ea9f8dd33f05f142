#include "app/editor/SavedProjectFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace app {

namespace {

const QStringList kRecordFiles{QStringLiteral("*.plist")};

} // namespace

void SavedProjectFiles::take(const QString& folder)
{
    clear();
    if (folder.isEmpty())
        return;
    m_folder = folder;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(kRecordFiles, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            m_files.insert(name, file.readAll());
    }
}

bool SavedProjectFiles::putBack() const
{
    if (m_folder.isEmpty() || m_files.isEmpty())
        return false;
    const QDir dir(m_folder);
    bool done = true;
    for (const QString& name : dir.entryList(kRecordFiles, QDir::Files)) {
        if (!m_files.contains(name))
            done = QFile::remove(dir.filePath(name)) && done;
    }
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        QSaveFile file(dir.filePath(it.key()));
        done = file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size() && file.commit() &&
               done;
    }
    return done;
}

void SavedProjectFiles::clear()
{
    m_folder.clear();
    m_files.clear();
}

} // namespace app
