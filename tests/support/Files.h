#pragma once

#include <QByteArray>
#include <QString>

namespace vdtest {

// Writes `bytes` to `path`, replacing what was there and making the folders
// on the way; false when the file cannot be written whole.
bool writeFile(const QString& path, const QByteArray& bytes = {});

// The whole contents of `path`; empty when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace vdtest
