#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <map>
#include <string>

namespace vdtest {

// The whole content of a file; empty when it cannot be read.
inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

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
            it.fileInfo().isDir() ? "<folder>" : contentsOf(path).toStdString();
    }
    return entries;
}

} // namespace vdtest
