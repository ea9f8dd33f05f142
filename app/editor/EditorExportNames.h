#pragma once

#include <QString>
#include <QStringList>

namespace app {

// How the editor names what it exports: the name the export dialog opens
// with, and the file an export writes. Names never replace a file that is
// there already: a taken name gets a counter.
//
// Stateless; the functions that read a folder do so on the calling thread.
class EditorExportNames
{
public:
    EditorExportNames() = delete;

    // What the dialog opens with: the base name and whether the export is of
    // the sound alone.
    struct DefaultName
    {
        QString baseName;
        bool onlyAudio = false;
    };

    // The main clip's file names the export ("talk.final.mov" gives "talk");
    // without a main clip (`projectVideoPath` empty) the project folder does,
    // and the export is of the sound alone.
    static DefaultName defaultName(const QString& projectVideoPath, const QString& projectPath);
    // "talk-vidlark".
    static QString defaultExportFileName(const QString& baseName);
    // `name`, or "name 1", "name 2" ... whichever first no entry of the
    // folder listing (full paths) uses without its extension.
    static QString uniqueDefaultName(const QString& name, const QStringList& folderEntries);

    // The output file's name: `fileName` (when empty, the project's name without its
    // extension), "_" and `extendInfo` when that is not empty, and the
    // extension.
    static QString outputFileName(const QString& fileName, const QString& projectName, const QString& extendInfo,
                                  const QString& extension);
    // `fileName` made free among everything below `folder` (validNameForContents
    // with " "); unchanged when the folder does not exist.
    static QString uniqueOutputFileName(const QString& fileName, const QString& folder);
    // Everything below the folder, as paths relative to it; empty when the
    // folder does not exist.
    static QStringList subpathsAtPath(const QString& folder);
};

} // namespace app
