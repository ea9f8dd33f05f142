#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace app {

// The record files of a project folder as the user last saved it, or as it
// was opened: "data.plist" and the sources' parameter files. The project
// writes its folder after every edit, so discarding the changes ("Don't
// Save") puts these back to leave the folder as it was saved. Media copied
// into the folder meanwhile stay, unreferenced.
//
// Main thread only.
class SavedProjectFiles
{
public:
    // Keeps the folder's record files as they are now.
    void take(const QString& folder);
    // Writes the kept files back (each whole) and removes the record files
    // written since; false when one could not be written or removed.
    bool putBack() const;
    void clear();

private:
    QString m_folder;
    QMap<QString, QByteArray> m_files;
};

} // namespace app
