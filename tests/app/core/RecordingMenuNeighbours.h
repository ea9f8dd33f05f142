#pragma once

#include "RecordingNeighbours.h"
#include "app/core/MenuNeighbours.h"

#include <QFileInfo>
#include <QMap>

namespace app {

// Menu neighbours that record their calls into the log of the delegate's
// recording neighbours (one order for both), answering from plain fields.
class RecordingMenuNeighbours : public MenuNeighbours
{
public:
    explicit RecordingMenuNeighbours(std::shared_ptr<RecordingNeighbours> log) : m_log(std::move(log)) {}

    void record(const QString& call) { m_log->record(call); }

    QStringList projects;
    QStringList files;
    QMap<QString, QStringList> mediaFiles; // by project
    QString currentProject;
    bool editorOpen = false;
    bool editFinishes = true;
    std::optional<bool> playerVisible = true;
    int recordType = 0;
    bool pausing = false;
    bool pauseEnabled = true;
    QMap<int, bool> granted{{0, true}, {1, true}, {2, true}};
    QStringList listedProjects;
    QStringList listedFiles;
    StatusMenuActions statusActions;
    int menuRebuilds = 0; // each rebuild of the menus ends by listing the files
    QString chosenFile; // empty: the user cancels
    QWidget* chooserParent = nullptr;
    std::function<void(qint64)> pendingAlert;
    QVariantMap alertInfo;

    void setProjectDirectory(const QString& path) override { record("setProjectDirectory " + path); }
    QStringList projectPaths() override { return projects; }
    bool deleteProjectWithPath(const QString& path) override
    {
        record("deleteProjectWithPath " + path);
        projects.removeAll(path);
        return true;
    }
    QString currentProjectPath() override { return currentProject; }
    QStringList projectMediaFiles(const QString& path) override { return mediaFiles.value(path); }
    bool editorExists() override { return editorOpen; }
    void showEditor() override { record("showEditor"); }
    void finishedCurrentEditForProject(const QString& path, std::function<void(bool)> block) override
    {
        record("finishedCurrentEditForProject " + path);
        block(editFinishes);
    }
    void openProjectInEditor(const QString& path) override { record("openProjectInEditor " + path); }
    void closeEditorProject() override { record("closeEditorProject"); }
    void saveEditorProject() override { record("saveEditorProject"); }
    void exportEditorProject() override { record("exportEditorProject"); }

    QStringList cacheFiles() override { return files; }
    void saveCacheFile(const QString& path) override { record("saveCacheFile " + path); }
    void removeOpenRecentedList() override
    {
        record("removeOpenRecentedList");
        files.clear();
    }
    std::optional<bool> openPlayer(const QString& path) override
    {
        record("openPlayer " + path);
        return playerVisible;
    }

    void setStatusProjects(const QStringList& paths) override { listedProjects = paths; }
    void setStatusFiles(const QStringList& paths) override
    {
        listedFiles = paths;
        ++menuRebuilds;
    }
    void setStatusMenuActions(StatusMenuActions actions) override { statusActions = std::move(actions); }
    int statusRecordType() override { return recordType; }
    bool screenPausing() override { return pausing; }
    bool pauseControlEnabled() override { return pauseEnabled; }
    void pauseScreenRecording() override { record("pauseScreenRecording"); }
    void stopScreenRecording() override { record("stopScreenRecording"); }

    void screenRecord() override { record("screenRecord"); }
    void cameraRecord() override { record("cameraRecord"); }
    void audioRecord() override { record("audioRecord"); }
    void iOSRecord() override { record("iOSRecord"); }
    void openEditWindow() override { record("openEditWindow"); }
    void openConvertWindow() override { record("openConvertWindow"); }
    void openFilelistWindowWithRecodeType(int type) override
    {
        record("openFilelistWindowWithRecodeType " + QString::number(type));
    }

    void showConverter() override { record("showConverter"); }
    void hideConverter() override { record("hideConverter"); }
    void addConvertTask(const QString& path, const QString& type) override
    {
        record("addConvertTask " + path + " " + type);
    }

    void showPreferences() override { record("showPreferences"); }
    void showHelp() override { record("showHelp"); }
    void showRecordingGuide() override { record("showRecordingGuide"); }
    void rateDidTap() override { record("rateDidTap"); }
    void rateCancel() override { record("rateCancel"); }
    bool checkAccessable(int kind) override { return granted.value(kind); }
    void runQuickGifConversion() override { record("runQuickGifConversion"); }

    void activateApplication() override { record("activateApplication"); }
    void openURL(const QUrl& url) override { record("openURL " + url.toString(QUrl::FullyEncoded)); }
    void chooseVideoFile(QWidget* sheetParent, std::function<void(const QString&)> done) override
    {
        record(sheetParent ? "chooseVideoFile sheet" : "chooseVideoFile");
        chooserParent = sheetParent;
        if (!chosenFile.isEmpty())
            done(chosenFile);
    }
    void choosePlayableFile(std::function<void(const QString&)> done) override
    {
        record("choosePlayableFile");
        if (!chosenFile.isEmpty())
            done(chosenFile);
    }
    void showAlert(const QVariantMap& info, std::function<void(qint64)> done) override
    {
        record("showAlert " + info.value("AlertWindowSubTitleKey").toString());
        alertInfo = info;
        pendingAlert = std::move(done);
    }

    // Presses a button of the alert shown last.
    void answerAlert(qint64 code)
    {
        auto done = std::exchange(pendingAlert, nullptr);
        if (done)
            done(code);
    }

private:
    std::shared_ptr<RecordingNeighbours> m_log;
};

} // namespace app
