#pragma once

#include <QString>

namespace app {

// Small process-wide queries of the recording windows. Thread-safe.
class XRCommonTools
{
public:
    // Bytes the user can still write on the file system that holds the
    // recordings folder; -1 when it cannot be measured.
    static qint64 freeDiskSpace();
    // The same for the file system of `folder` (or of its nearest existing
    // parent, for a folder not made yet).
    static qint64 freeDiskSpace(const QString& folder);
};

} // namespace app
