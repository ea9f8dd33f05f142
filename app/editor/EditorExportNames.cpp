#include "app/editor/EditorExportNames.h"

#include "app/base/FreeName.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace app {

namespace {

// The last path component up to its first ".".
QString nameBeforeFirstDot(const QString& path)
{
    const QString last = QFileInfo(path).fileName();
    return last.left(last.indexOf(QLatin1Char('.')));
}

// The last path component without its (last) extension.
QString nameWithoutExtension(const QString& path)
{
    const QString last = QFileInfo(path).fileName();
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? last.left(dot) : last;
}

} // namespace

EditorExportNames::DefaultName EditorExportNames::defaultName(const QString& projectVideoPath,
                                                              const QString& projectPath)
{
    if (!projectVideoPath.isEmpty())
        return {nameBeforeFirstDot(projectVideoPath), false};
    return {nameBeforeFirstDot(projectPath), true};
}

QString EditorExportNames::defaultExportFileName(const QString& baseName)
{
    return QStringLiteral("%1-vidlark").arg(baseName);
}

QString EditorExportNames::uniqueDefaultName(const QString& name, const QStringList& folderEntries)
{
    QSet<QString> taken;
    for (const QString& entry : folderEntries)
        taken.insert(nameWithoutExtension(entry));
    if (!taken.contains(name))
        return name;
    for (int counter = 1;; ++counter) {
        const QString candidate = QStringLiteral("%1 %2").arg(name).arg(counter);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString EditorExportNames::outputFileName(const QString& fileName, const QString& projectName,
                                          const QString& extendInfo, const QString& extension)
{
    QString name = fileName.isEmpty() ? nameWithoutExtension(projectName) : fileName;
    if (!extendInfo.isEmpty())
        name += QStringLiteral("_") + extendInfo;
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

QString EditorExportNames::uniqueOutputFileName(const QString& fileName, const QString& folder)
{
    return validNameForContents(fileName, subpathsAtPath(folder), QStringLiteral(" "));
}

QStringList EditorExportNames::subpathsAtPath(const QString& folder)
{
    const QDir root(folder);
    if (folder.isEmpty() || !root.exists())
        return {};
    QStringList subpaths;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        subpaths << root.relativeFilePath(entries.next());
    return subpaths;
}

} // namespace app
