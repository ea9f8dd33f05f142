#pragma once

#include "app/core/MenuNeighbours.h"

namespace app {

// The menu actions' neighbours as the program runs them: the engine's
// project manager, the recently played files, the permission checks, the
// general alert, the file chooser, the browser and the preferences window,
// which it shows in front.
//
// The players open through the library's opener, the editor through its
// current window and the converter through its one window. The running
// recorders are the home controller's.
//
// Main thread only.
class LiveMenuNeighbours : public MenuNeighbours
{
public:
    void setProjectDirectory(const QString& path) override;
    QStringList projectPaths() override;
    bool deleteProjectWithPath(const QString& path) override;
    QString currentProjectPath() override;
    QStringList projectMediaFiles(const QString& path) override;
    bool editorExists() override;
    void showEditor() override;
    void finishedCurrentEditForProject(const QString& path, std::function<void(bool)> block) override;
    void openProjectInEditor(const QString& path) override;
    void closeEditorProject() override;
    void saveEditorProject() override;
    void exportEditorProject() override;

    QStringList cacheFiles() override;
    void saveCacheFile(const QString& path) override;
    void removeOpenRecentedList() override;
    std::optional<bool> openPlayer(const QString& path) override;

    void setStatusProjects(const QStringList& paths) override;
    void setStatusFiles(const QStringList& paths) override;
    void setStatusMenuActions(StatusMenuActions actions) override;
    int statusRecordType() override;
    bool screenPausing() override;
    bool pauseControlEnabled() override;
    void pauseScreenRecording() override;
    void stopScreenRecording() override;

    void screenRecord() override;
    void cameraRecord() override;
    void audioRecord() override;
    void iOSRecord() override;
    void openEditWindow() override;
    void openConvertWindow() override;
    void openFilelistWindowWithRecodeType(int type) override;

    void showConverter() override;
    void hideConverter() override;
    void addConvertTask(const QString& path, const QString& outputFileType) override;

    void showPreferences() override;
    void showHelp() override;
    void showRecordingGuide() override;
    void rateDidTap() override;
    void rateCancel() override;
    bool checkAccessable(int kind) override;
    void runQuickGifConversion() override;

    void activateApplication() override;
    void openURL(const QUrl& url) override;
    void chooseVideoFile(QWidget* sheetParent, std::function<void(const QString&)> done) override;
    void choosePlayableFile(std::function<void(const QString&)> done) override;
    void showAlert(const QVariantMap& info, std::function<void(qint64)> done) override;
};

} // namespace app
