#pragma once

#include "app/editor/EditorExportDialog.h"
#include "app/editor/EditorExporter.h"
#include "app/editor/ScreenExport.h"
#include "app/editor/ScreenExportParams.h"
#include "engine/export/ExportRequest.h"
#include "engine/model/QVProject.h"
#include "platform/foundation/Error.h"
#include "platform/ui/FileManagerReveal.h"
#include "platform/ui/UserNotificationCenter.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class ExportProgressWindow;
class VideoParams;

// The editor's export: the Export command fills the project's export record
// (name, folder, first preset) and runs the export dialog; the chosen preset
// is exported by the engine's exporter behind the progress sheet; a finished
// file is revealed in the file manager and joins the recordings list; where
// no file manager can show it, a desktop notice names it instead. While
// the dialog is open and while an export runs the editor is in exporting
// mode. Cancel on the sheet (or its touch-bar item) stops the export and
// removes what it wrote. A failed export ends the sheet and exporting mode
// and shows the general alert with the exporter's message; nothing is
// revealed or listed. Also the GIF entry, which writes an animated GIF with
// a converter parameter set into that set's folder.
//
// The exporter reports from its own work; every report is re-posted to the
// main queue before it touches the sheet or the editor, and reports of an
// export that was cancelled or replaced are dropped. Delayed and reported
// steps hold the editor (`owner`) weakly and do nothing once it is gone.
// Main thread only; draws nothing.
class EditorExportFlow
{
public:
    // The dialog's answer is carried out this long after it, once the
    // dialog's modal run has ended.
    static constexpr double kDialogAnswerDelay = 0.1;
    static constexpr float kGifFps = 10;
    static constexpr float kGifKeyFrameInterval = 30;

    // What the export asks of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual engine::QVProjectPtr project() const = 0;
        // The file of the main track's first clip; empty without one.
        virtual QString projectVideoPath() const = 0;
        virtual bool isPlaying() const = 0;
        // Pauses through the play tool bar.
        virtual void pausePlayback() = 0;
        virtual void setIsExporting(bool exporting) = 0;
        virtual void updatePreviewStatus() = 0;
        // The window the sheets go on.
        virtual QWidget* sheetWindow() = 0;
    };

    using DialogFactory = std::function<std::shared_ptr<EditorExportDialog>()>;
    // Shows the paths in the file manager and hands `notShown` those it
    // could not show.
    using FileRevealer =
        std::function<void(const QStringList& paths, const platform::FileManagerReveal::NotShown& notShown)>;
    using NoticeDeliverer = std::function<void(const platform::UserNotification& notice)>;
    // The notice that names an exported file no file manager could show.
    static inline const QString kNotRevealedNotice = QStringLiteral("exportNotRevealed");

    EditorExportFlow(QObject* owner, Host& host);
    ~EditorExportFlow();

    // The Export command: pauses, closes a dialog that shows, and shows it
    // afresh.
    void exportCurrentProject();
    // Fills the export record and runs the dialog modally.
    void showExportWindow();
    // Exports the project with the preset into the record's folder (the
    // default export folder when the record names none), named `filename`
    // (empty: the project's name) with "_" and `extendInfo` when that is
    // not empty. Returns once the export has started.
    void exportVideoWithParams(const ScreenExportParamsPtr& params, const QString& extendInfo = {},
                               const QString& filename = {});
    // Writes the project as a 10 fps GIF of the set's output size into the
    // set's folder, behind the recordings library's progress panel, and
    // reveals it. There is no cancel.
    void exportToGifWithParams(const VideoParams& params);

    // The project's export record; one is made when the project has only a
    // plain record.
    static ScreenExportPtr exportRecord(const engine::QVProjectPtr& project);
    // The exporter's key-frame interval for a preset at an output size: the
    // default bit rate at that size times the frame rate over the preset's
    // bit rate, at least 1; 1 when the preset has no bit rate.
    static float keyFrameInterval(const ScreenExportParams& params, const QSizeF& outputSize);
    // The same rule on the numbers (kbps and frames per second).
    static float keyFrameInterval(std::int64_t bitRate, std::int64_t defaultBitRate, std::int64_t fps);
    // What the exporter is asked for the preset.
    static engine::ExportRequest exportRequest(const ScreenExportParams& params, const QString& path,
                                               const QSizeF& outputSize);
    // The extension of a preset's container: the video container's, else
    // the sound format's.
    static QString fileExtension(const QString& format);

    // The exporter of the running or last export.
    const std::shared_ptr<EditorExporter>& videoExport() const { return m_videoExport; }
    // The file the running or last export writes; empty before the first.
    QString outputPath() const;
    std::shared_ptr<EditorExportDialog> exportWindow() const { return m_exportWindow; }

    // Stand-ins for tests: the exporter, the dialog, the file manager and
    // the desktop's notices.
    void setExporterFactory(EditorExporter::Factory factory) { m_exporterFactory = std::move(factory); }
    void setDialogFactory(DialogFactory factory) { m_dialogFactory = std::move(factory); }
    void setFileRevealer(FileRevealer revealer) { m_fileRevealer = std::move(revealer); }
    void setNoticeDeliverer(NoticeDeliverer deliverer) { m_noticeDeliverer = std::move(deliverer); }

private:
    struct Run;

    void dialogAnswered(bool convert, const ScreenExportParamsPtr& params);
    void leaveExportingMode();
    // The run's completion on the main queue.
    void completed(const std::shared_ptr<Run>& run, bool success, const std::optional<platform::Error>& error);
    void finished(const std::shared_ptr<Run>& run);
    void cancelled(const std::shared_ptr<Run>& run);
    void failed(const std::optional<platform::Error>& error);
    void gifCompleted(const std::shared_ptr<Run>& run, bool success, const std::optional<platform::Error>& error);
    bool isCurrent(const std::shared_ptr<Run>& run) const;
    void endProgressSheet();
    void revealFile(const QString& path) const;
    std::shared_ptr<EditorExporter> makeExporter(const engine::QVProjectPtr& project) const;

    QPointer<QObject> m_owner;
    Host& m_host;
    std::shared_ptr<EditorExporter> m_videoExport;
    std::shared_ptr<EditorExportDialog> m_exportWindow;
    std::shared_ptr<Run> m_run;
    EditorExporter::Factory m_exporterFactory;
    DialogFactory m_dialogFactory;
    FileRevealer m_fileRevealer;
    NoticeDeliverer m_noticeDeliverer;
};

} // namespace app
