#include "app/editor/EditorExportFlow.h"

#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/editor/DelayedStep.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorExportNames.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/ExportProgressWindow.h"
#include "app/editor/ScreenExportManager.h"
#include "app/ui/WindowPresentation.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/StoredValues.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdint>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcEditorExport, "vidlark.editor.export")

const QString kVideoDefaultFormat = QStringLiteral("MP4");
const QString kAudioDefaultFormat = QStringLiteral("MP3");

// Runs `step` on the main queue while the editor is there. Safe to call from
// the exporter's thread: it reads nothing of the flow.
void onMain(const QPointer<QObject>& owner, std::function<void()> step)
{
    platform::Dispatch::main()->async([owner, step = std::move(step)] {
        if (owner)
            step();
    });
}

} // namespace

// One export: its exporter, its file, and how it ended. A report of a run
// that has ended (cancelled, completed) or was replaced is dropped.
struct EditorExportFlow::Run
{
    std::shared_ptr<EditorExporter> exporter;
    QString outputPath;
    bool ended = false;
    // The GIF entry's panel; none for a movie or sound export.
    std::unique_ptr<EditorHandOffs::ProgressPanel> gifPanel;
};

EditorExportFlow::EditorExportFlow(QObject* owner, Host& host)
    : m_owner(owner), m_host(host), m_dialogFactory(&EditorExportDialog::exportWindow)
{}

EditorExportFlow::~EditorExportFlow() = default;

// --- The Export command and the dialog ---

void EditorExportFlow::exportCurrentProject()
{
    if (m_host.isPlaying())
        m_host.pausePlayback();
    if (m_exportWindow && m_exportWindow->isVisible())
        m_exportWindow->close();
    showExportWindow();
}

ScreenExportPtr EditorExportFlow::exportRecord(const engine::QVProjectPtr& project)
{
    if (!project)
        return nullptr;
    ScreenExportPtr record = ScreenExport::ofProject(*project);
    if (!record) {
        record = std::make_shared<ScreenExport>();
        project->setEditorExport(record);
    }
    return record;
}

void EditorExportFlow::showExportWindow()
{
    const engine::QVProjectPtr project = m_host.project();
    if (!project)
        return;
    const ScreenExportPtr record = exportRecord(project);
    const EditorExportNames::DefaultName name =
        EditorExportNames::defaultName(m_host.projectVideoPath(), project->projectPath());
    record->setExportFileName(EditorExportNames::defaultExportFileName(name.baseName));
    const QString folder = SnapwellModel::shareModel().defaultExportPath();
    record->setExportFilePath(folder);

    const ScreenExportManager& presets = ScreenExportManager::manager();
    const ScreenExportParamsPtr firstPreset = ScreenExportManager::paramsWithFormat(
        name.onlyAudio ? presets.exportAudioParams() : presets.exportParams(),
        name.onlyAudio ? kAudioDefaultFormat : kVideoDefaultFormat);
    if (firstPreset)
        record->setExportParams(firstPreset);

    SnapwellModel::shareModel().listFilesWithPath(
        folder, false, [&record](const QStringList& paths, const std::optional<platform::Error>& error) {
            if (!error)
                record->setExportFileName(EditorExportNames::uniqueDefaultName(record->exportFileName(), paths));
        });

    m_host.setIsExporting(true);
    m_host.updatePreviewStatus();

    m_exportWindow = m_dialogFactory();
    EditorExportDialog& dialog = *m_exportWindow;
    dialog.show();
    dialog.setProject(project);
    dialog.setOnlyAudio(name.onlyAudio);
    const QPointer<QObject> owner = m_owner;
    dialog.setConvertHandle([this, owner](bool convert, const ScreenExportParamsPtr& params) {
        if (owner)
            runLaterWhileAlive(owner, kDialogAnswerDelay,
                               [this, convert, params] { dialogAnswered(convert, params); });
    });
    dialog.setDisapperHandle([] { WindowPresentation::stopModal(); });
    dialog.center();
    dialog.runModal();
}

void EditorExportFlow::dialogAnswered(bool convert, const ScreenExportParamsPtr& params)
{
    if (convert && params) {
        const ScreenExportPtr record = exportRecord(m_host.project());
        exportVideoWithParams(params, {}, record ? record->exportFileName() : QString());
        return;
    }
    leaveExportingMode();
}

void EditorExportFlow::leaveExportingMode()
{
    m_host.setIsExporting(false);
    m_host.updatePreviewStatus();
}

// --- Movie and sound exports ---

QString EditorExportFlow::fileExtension(const QString& format)
{
    const QString video = engine::QVConvertManager::defaultManager().videoExtension(format);
    return video.isEmpty() ? engine::QVConvertManager::defaultManager().audioExtension(format) : video;
}

float EditorExportFlow::keyFrameInterval(const ScreenExportParams& params, const QSizeF& outputSize)
{
    const std::int64_t bitRate = platform::integerValue(params.video_bitrates());
    if (bitRate == 0)
        return 1;
    return keyFrameInterval(bitRate, platform::integerValue(params.defaultVideoKPSForVideoSize(outputSize)),
                            platform::integerValue(params.frame_rates()));
}

float EditorExportFlow::keyFrameInterval(std::int64_t bitRate, std::int64_t defaultBitRate, std::int64_t fps)
{
    if (bitRate == 0)
        return 1;
    // The product is signed, the division unsigned: a negative rate counts
    // as a very large one.
    const std::uint64_t interval = std::uint64_t(defaultBitRate * fps) / std::uint64_t(bitRate);
    return interval < 1 ? 1.0f : float(interval);
}

engine::ExportRequest EditorExportFlow::exportRequest(const ScreenExportParams& params, const QString& path,
                                                      const QSizeF& outputSize)
{
    engine::ExportRequest request;
    request.path = path;
    request.outputSize = outputSize;
    request.fps = float(platform::integerValue(params.frame_rates()));
    request.videoCodec = params.video_codes();
    request.videoBitRate = int(platform::integerValue(params.video_bitrates()));
    request.audioCodec = params.audio_codes();
    request.audioBitRate = int(platform::integerValue(params.audio_bitrates()));
    request.sampleRate = int(platform::integerValue(params.sample_rates()));
    request.channel = params.channels();
    return request;
}

std::shared_ptr<EditorExporter> EditorExportFlow::makeExporter(const engine::QVProjectPtr& project) const
{
    return m_exporterFactory ? m_exporterFactory(project) : EditorExporter::initWithProject(project);
}

QString EditorExportFlow::outputPath() const
{
    return m_run ? m_run->outputPath : QString();
}

bool EditorExportFlow::isCurrent(const std::shared_ptr<Run>& run) const
{
    return run == m_run && !run->ended;
}

void EditorExportFlow::exportVideoWithParams(const ScreenExportParamsPtr& params, const QString& extendInfo,
                                             const QString& filename)
{
    const engine::QVProjectPtr project = m_host.project();
    if (!params || !project)
        return;
    m_host.setIsExporting(true);
    ExportProgressWindow* sheet = ExportProgressWindow::window();
    sheet->setProgress(0);

    auto run = std::make_shared<Run>();
    m_run = run;
    run->exporter = makeExporter(project);
    m_videoExport = run->exporter;

    const QSizeF outputSize = params->outputSizeForVideoSize(project->videoSize());
    const QString name = EditorExportNames::outputFileName(filename, project->projectName(), extendInfo,
                                                           fileExtension(params->videoFormart()));
    QString folder = exportRecord(project)->exportFilePath();
    if (folder.isEmpty())
        folder = SnapwellModel::shareModel().defaultExportPath();
    run->outputPath = folder + QLatin1Char('/') + EditorExportNames::uniqueOutputFileName(name, folder);
    run->exporter->setKeyFrameInterval(keyFrameInterval(*params, outputSize));
    qCInfo(lcEditorExport) << "exporting to" << run->outputPath << "at" << outputSize;

    const std::weak_ptr<Run> weakRun = run;
    const QPointer<QObject> owner = m_owner;
    run->exporter->exportWithPath(
        exportRequest(*params, run->outputPath, outputSize),
        [this, owner, weakRun](float progress, float) {
            onMain(owner, [this, weakRun, progress] {
                if (const std::shared_ptr<Run> run = weakRun.lock(); run && isCurrent(run))
                    ExportProgressWindow::window()->setProgress(progress);
            });
        },
        [this, owner, weakRun](bool success, const std::optional<platform::Error>& error) {
            onMain(owner, [this, weakRun, success, error] {
                if (const std::shared_ptr<Run> run = weakRun.lock())
                    completed(run, success, error);
            });
        });

    sheet->setComplentionHandle([this, owner, run] {
        if (owner)
            finished(run);
    });
    sheet->setCancelHandle([this, owner, run] {
        if (owner)
            cancelled(run);
    });
    WindowPresentation::beginSheet(m_host.sheetWindow(), sheet);
}

void EditorExportFlow::completed(const std::shared_ptr<Run>& run, bool success,
                                 const std::optional<platform::Error>& error)
{
    if (!isCurrent(run))
        return;
    leaveExportingMode();
    if (!success || error) {
        run->ended = true;
        endProgressSheet();
        failed(error);
        return;
    }
    if (const ExportProgressWindow::Handle finish = ExportProgressWindow::window()->complentionHandle())
        finish();
}

void EditorExportFlow::finished(const std::shared_ptr<Run>& run)
{
    run->ended = true;
    endProgressSheet();
    leaveExportingMode();
    revealFile(run->outputPath);
    if (EditorHandOffs::shared().addFileWithPath)
        EditorHandOffs::shared().addFileWithPath(run->outputPath);
}

void EditorExportFlow::cancelled(const std::shared_ptr<Run>& run)
{
    if (run->ended)
        return;
    run->ended = true;
    QFile::remove(run->outputPath);
    run->exporter->cancel();
    endProgressSheet();
    leaveExportingMode();
}

void EditorExportFlow::failed(const std::optional<platform::Error>& error)
{
    const QString message = error ? error->message() : QString();
    qCWarning(lcEditorExport) << "export failed:" << message;
    EditorAlerts::shared().showSheet(m_host.sheetWindow(), EditorPrompts::exportFailed(message), {});
}

void EditorExportFlow::endProgressSheet()
{
    ExportProgressWindow* sheet = ExportProgressWindow::window();
    WindowPresentation::endSheet(m_host.sheetWindow(), sheet);
    sheet->close();
}

void EditorExportFlow::revealFile(const QString& path) const
{
    const NoticeDeliverer deliver =
        m_noticeDeliverer ? m_noticeDeliverer : [](const platform::UserNotification& notice) {
            platform::UserNotificationCenter::defaultUserNotificationCenter().deliverNotification(notice);
        };
    // Without a file manager the user still learns where the file went.
    const auto notShown = [deliver](const QStringList& paths) {
        for (const QString& shown : paths) {
            platform::UserNotification notice;
            notice.identifier = kNotRevealedNotice;
            notice.title = platform::localized("Export finished");
            notice.informativeText = platform::localized("Saved as %1").arg(QDir::toNativeSeparators(shown));
            deliver(notice);
        }
    };
    if (m_fileRevealer)
        m_fileRevealer({path}, notShown);
    else
        platform::FileManagerReveal::revealFiles({path}, notShown);
}

// --- The GIF entry ---

void EditorExportFlow::exportToGifWithParams(const VideoParams& params)
{
    const engine::QVProjectPtr project = m_host.project();
    if (!project)
        return;
    m_host.setIsExporting(true);
    auto run = std::make_shared<Run>();
    m_run = run;
    run->exporter = makeExporter(project);
    m_videoExport = run->exporter;

    const QSizeF outputSize = params.outputSizeForVideoSize(project->videoSize());
    const QString name = EditorExportNames::outputFileName({}, project->projectName(), {}, QStringLiteral("gif"));
    run->outputPath =
        params.filePath() + QLatin1Char('/') + EditorExportNames::uniqueOutputFileName(name, params.filePath());

    if (EditorHandOffs::shared().progressPanel) {
        run->gifPanel = EditorHandOffs::shared().progressPanel();
        run->gifPanel->setTitleString(platform::localized("Saving GIF..."));
    }
    run->exporter->setKeyFrameInterval(kGifKeyFrameInterval);
    const std::weak_ptr<Run> weakRun = run;
    const QPointer<QObject> owner = m_owner;
    run->exporter->exportGifWithPath(
        run->outputPath, outputSize, kGifFps,
        [owner, weakRun](float progress, float) {
            onMain(owner, [weakRun, progress] {
                if (const std::shared_ptr<Run> run = weakRun.lock(); run && run->gifPanel)
                    run->gifPanel->setProgress(progress);
            });
        },
        [this, owner, weakRun](bool success, const std::optional<platform::Error>& error) {
            onMain(owner, [this, weakRun, success, error] {
                if (const std::shared_ptr<Run> run = weakRun.lock())
                    gifCompleted(run, success, error);
            });
        });
    if (run->gifPanel)
        run->gifPanel->beginSheet(m_host.sheetWindow());
}

void EditorExportFlow::gifCompleted(const std::shared_ptr<Run>& run, bool success,
                                    const std::optional<platform::Error>& error)
{
    if (run->ended)
        return;
    run->ended = true;
    if (run == m_run)
        leaveExportingMode();
    if (run->gifPanel) {
        run->gifPanel->endSheet();
        run->gifPanel.reset();
    }
    if (!success || error) {
        failed(error);
        return;
    }
    revealFile(run->outputPath);
}

} // namespace app
