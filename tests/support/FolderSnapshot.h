#pragma once

#include "support/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QString>

#include <map>
#include <string>

namespace vdtest {

// Every entry below `root` with its content, hidden ones included, so that a
// lost file, a changed one and a leftover temporary file all show when two
// snapshots are compared.
inline std::map<std::string, std::string> folderSnapshot(const QString& root)
{
    std::map<std::string, std::string> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(root).relativeFilePath(path).toStdString()] =
            it.fileInfo().isDir() ? "<folder>" : readFile(path).toStdString();
    }
    return entries;
}

} // namespace vdtest
