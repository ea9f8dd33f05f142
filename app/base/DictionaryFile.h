#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace app {

// Reads a property-list file whose root is a dictionary. A file that is
// there but cannot be read as one (cut short, damaged, another kind of file)
// is renamed aside to "<name>.unreadable-<yyyyMMddHHmmss>" in its folder,
// so that the next write of the file cannot destroy what it still holds;
// nothing is ever deleted. Thread-safe.
//
// The dictionary; none when the file is missing or was set aside.
std::optional<QVariantMap> readDictionaryFile(const QString& path);

} // namespace app
