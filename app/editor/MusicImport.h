#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace app {

class SnapwellModel;

// Imports music files the user picks into the program's folder in the
// user's music folder, where the music list finds them, and puts each
// imported file's own path in front of the list of added music (the model's
// `addMusicArr`, kept in the user defaults under "addMusicArr").
//
// A file is copied whole into a temporary file beside its place and renamed
// over a file of that name, so a reader sees the old file or the new one and
// a failed copy leaves nothing. A file whose length cannot be read is not
// imported: the general alert says so as a sheet on the editor, and the
// import goes on with the next file without waiting for the answer. Once all
// are through the music list is told to read its folder again.
//
// Main thread only.
class MusicImport
{
public:
    // Runs the open panel modally on `window`, starting in `folder`, for
    // files of the given extensions; the chosen files in the panel's order,
    // none when the user cancels.
    using OpenPanel =
        std::function<QStringList(QWidget* window, const QString& folder, const QStringList& extensions)>;

    static inline const QString kAddMusicArrKey = QStringLiteral("addMusicArr");

    // "Vidlark Dedudo" in the user's music folder.
    static QString importedMusicFolder();
    // The open panel every import runs; null puts the file dialog back.
    static void setOpenPanel(OpenPanel panel);

    // Alerts go on `window`; the work stops once it is gone.
    MusicImport(QWidget* window, SnapwellModel& model);

    // Asks for the files; after an OK imports them on the main queue.
    void importFiles();
    // Imports the files now.
    void importChosenFiles(const QStringList& paths);

private:
    static QStringList openInFileDialog(QWidget* window, const QString& folder, const QStringList& extensions);
    void importFile(const QString& path, const QString& folder);

    QPointer<QWidget> m_window;
    SnapwellModel& m_model;
};

} // namespace app
