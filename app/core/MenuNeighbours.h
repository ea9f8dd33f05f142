#pragma once

#include "app/home/StatusMenuActions.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

namespace app {

// What the main menu's actions ask of the subsystems around them: the
// project manager and the editor, the recently played files and the players,
// the status item, the home controller, the converter, the preference, help,
// guide and rating windows, the permission checks, and the desktop (file
// choosers, the general alert, the browser). The program uses
// LiveMenuNeighbours; tests record the calls.
//
// Main thread only.
class MenuNeighbours
{
public:
    virtual ~MenuNeighbours() = default;

    // --- Projects and the editor ---
    virtual void setProjectDirectory(const QString& path) = 0;
    // Project folders, most recent first.
    virtual QStringList projectPaths() = 0;
    // Deletes the project's folder; whether it was deleted.
    virtual bool deleteProjectWithPath(const QString& path) = 0;
    // The folder of the project being edited; empty when none is.
    virtual QString currentProjectPath() = 0;
    // The files of a project's first media clip and first annotation, as far
    // as it has them (empty for a project with neither).
    virtual QStringList projectMediaFiles(const QString& path) = 0;
    virtual bool editorExists() = 0;
    // Brings the editor forward (de-miniaturised, key).
    virtual void showEditor() = 0;
    // Makes room for the project in the editor; the block answers false when
    // the editor already shows it or the user keeps the current edit.
    virtual void finishedCurrentEditForProject(const QString& path, std::function<void(bool)> block) = 0;
    // Makes the project current and shows it in the editor.
    virtual void openProjectInEditor(const QString& path) = 0;
    virtual void closeEditorProject() = 0;
    // Saves the current editor's project and says where it is listed.
    virtual void saveEditorProject() = 0;
    // The current editor's Export command.
    virtual void exportEditorProject() = 0;

    // --- Recently played files and the players ---
    // Newest first, only files that still exist.
    virtual QStringList cacheFiles() = 0;
    virtual void saveCacheFile(const QString& path) = 0;
    virtual void removeOpenRecentedList() = 0;
    // Opens the file in the fitting player, starts playing it a second later
    // and shows it. Nothing (nullopt) for a file whose picture cannot be
    // shown; otherwise whether the player is on screen (the player of a
    // damaged file stays hidden behind its alert).
    virtual std::optional<bool> openPlayer(const QString& path) = 0;

    // --- Status item ---
    virtual void setStatusProjects(const QStringList& paths) = 0;
    virtual void setStatusFiles(const QStringList& paths) = 0;
    // The main menu's actions that the status menu's untargeted items run.
    virtual void setStatusMenuActions(StatusMenuActions actions) = 0;
    // The running recorders as the status item knows them (bit 1: screen).
    virtual int statusRecordType() = 0;
    virtual bool screenPausing() = 0;
    virtual bool pauseControlEnabled() = 0;
    virtual void pauseScreenRecording() = 0;
    virtual void stopScreenRecording() = 0;

    // --- Home controller ---
    virtual void screenRecord() = 0;
    virtual void cameraRecord() = 0;
    virtual void audioRecord() = 0;
    virtual void iOSRecord() = 0;
    // Lets the user choose a file and opens it in the editor.
    virtual void openEditWindow() = 0;
    virtual void openConvertWindow() = 0;
    virtual void openFilelistWindowWithRecodeType(int type) = 0;

    // --- Converter ---
    virtual void showConverter() = 0;
    virtual void hideConverter() = 0;
    // A job for the file with the output container ("MOV", "MKV", "MP4").
    virtual void addConvertTask(const QString& path, const QString& outputFileType) = 0;

    // --- Windows and checks ---
    virtual void showPreferences() = 0;
    virtual void showHelp() = 0;
    virtual void showRecordingGuide() = 0;
    // The user went to rate this version / declined to.
    virtual void rateDidTap() = 0;
    virtual void rateCancel() = 0;
    // Whether the permission (0 microphone, 1 camera, 2 screen) is granted.
    virtual bool checkAccessable(int kind) = 0;
    virtual void runQuickGifConversion() = 0;

    // --- Desktop ---
    // Brings the program in front of the other programs.
    virtual void activateApplication() = 0;
    virtual void openURL(const QUrl& url) = 0;
    // Lets the user choose one video file (a sheet on `sheetParent` when it is
    // given); `done` gets the path, or is not called when the user cancels.
    virtual void chooseVideoFile(QWidget* sheetParent, std::function<void(const QString& path)> done) = 0;
    // The same for one file to play: a video or a sound.
    virtual void choosePlayableFile(std::function<void(const QString& path)> done) = 0;
    // Shows the general alert with the alert info dictionary in front of
    // every window; `done` gets the button code once, after the alert closed.
    virtual void showAlert(const QVariantMap& info, std::function<void(qint64 code)> done) = 0;
};

} // namespace app
