#pragma once

#include "DefaultExportFolder.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorExportDialog.h"
#include "app/editor/EditorExportFlow.h"
#include "app/editor/EditorExporter.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/ExportProgressWindow.h"
#include "app/editor/ScreenExportManager.h"
#include "app/ui/WindowPresentation.h"
#include "engine/export/ExportErrors.h"
#include "engine/model/QVProject.h"

#include "support/Eventually.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace vdtest {

// An exporter that records what it is asked and reports when the test says,
// from a thread of its own as the engine's does. Cancel answers at once with
// "stop export", as the engine's does.
class RecordingExporter : public app::EditorExporter
{
public:
    struct Gif
    {
        QString path;
        QSizeF outputSize;
        float fps = 0;
    };

    void setKeyFrameInterval(float interval) override { keyFrameInterval = interval; }
    void exportWithPath(const engine::ExportRequest& asked, ProgressHandler onProgress,
                        CompletedHandler onComplete) override
    {
        request = asked;
        progress = std::move(onProgress);
        complete = std::move(onComplete);
    }
    void exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler onProgress,
                           CompletedHandler onComplete) override
    {
        gif = Gif{path, outputSize, fps};
        progress = std::move(onProgress);
        complete = std::move(onComplete);
    }
    void cancel() override
    {
        ++cancels;
        if (complete)
            complete(false, platform::Error::make(engine::ExportErrors::kStopErrorDomain, 0,
                                                  engine::ExportErrors::kStopErrorMessage));
    }

    // Runs the report on a worker thread and waits for it.
    void reportFromWorker(const std::function<void()>& report)
    {
        std::thread worker(report);
        worker.join();
    }
    void reportProgress(float fraction)
    {
        reportFromWorker([this, fraction] { progress(fraction, 1); });
    }
    // Writes the file as a finished export leaves it, then reports success.
    void finish(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("exported");
        file.close();
        reportFromWorker([this] { complete(true, std::nullopt); });
    }
    void fail(const QString& message)
    {
        reportFromWorker([this, message] {
            complete(false, platform::Error::make(engine::ExportErrors::kWriterErrorDomain, 0, message));
        });
    }

    float keyFrameInterval = -1;
    std::optional<engine::ExportRequest> request;
    std::optional<Gif> gif;
    ProgressHandler progress;
    CompletedHandler complete;
    int cancels = 0;
};

// A dialog that records the calls and answers from inside its modal run
// with `answer` (no answer: the user closed it).
class RecordingDialog : public app::EditorExportDialog
{
public:
    bool isVisible() const override { return visible; }
    void close() override
    {
        log << "close";
        visible = false;
    }
    void show() override
    {
        log << "show";
        visible = true;
    }
    void setProject(const engine::QVProjectPtr& shown) override
    {
        project = shown;
        log << "setProject";
    }
    void setOnlyAudio(bool audio) override
    {
        onlyAudio = audio;
        log << QStringLiteral("setOnlyAudio %1").arg(audio);
    }
    void setConvertHandle(ConvertHandle handle) override { convert = std::move(handle); }
    void setDisapperHandle(DisapperHandle handle) override { disappear = std::move(handle); }
    void center() override { log << "center"; }
    void runModal() override
    {
        log << "runModal";
        if (answer && convert) {
            const auto [exported, params] = answer(*this);
            convert(exported, params);
        }
        visible = false;
        if (disappear)
            disappear();
    }

    std::function<std::pair<bool, app::ScreenExportParamsPtr>(RecordingDialog&)> answer;
    QStringList log;
    engine::QVProjectPtr project;
    bool onlyAudio = false;
    bool visible = false;
    ConvertHandle convert;
    DisapperHandle disappear;
};

// Alerts that keep what they were asked to show.
class KeptAlerts : public app::EditorAlerts
{
public:
    void showSheet(QWidget*, const QVariantMap& info, Answer) override { shown << info; }
    void runModal(const QVariantMap& info, Answer) override { shown << info; }
    QStringList subtitles() const
    {
        QStringList texts;
        for (const QVariantMap& info : shown)
            texts << info.value(QStringLiteral("AlertWindowSubTitleKey")).toString();
        return texts;
    }
    QList<QVariantMap> shown;
};

// The editor around the export: a project, a window for the sheets, and a
// log of what the export asks, each call noted with whether it ran on the
// main thread.
class ExportHost : public QObject, public app::EditorExportFlow::Host
{
public:
    engine::QVProjectPtr project() const override { return shownProject; }
    QString projectVideoPath() const override { return videoPath; }
    bool isPlaying() const override { return playing; }
    void pausePlayback() override
    {
        note("pause");
        playing = false;
    }
    void setIsExporting(bool on) override
    {
        note(QStringLiteral("exporting %1").arg(on));
        exporting = on;
    }
    void updatePreviewStatus() override { note("updatePreviewStatus"); }
    QWidget* sheetWindow() override { return &window; }

    void note(const QString& call)
    {
        log << call;
        if (QThread::currentThread() != qApp->thread())
            offMainThread << call;
    }

    engine::QVProjectPtr shownProject;
    QString videoPath;
    bool playing = false;
    bool exporting = false;
    QWidget window;
    QStringList log;
    QStringList offMainThread;
};

// The export flow on recording stand-ins: a 1920x1080 project named "Demo"
// with its clip "Demo.mov", the default export folder in the case's home.
class ExportFlowTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        exportFolder = home.filePath("Export");
        ASSERT_TRUE(QDir().mkpath(exportFolder));
        defaultFolder.emplace(exportFolder);
        host = std::make_unique<ExportHost>();
        host->window.resize(800, 600);
        host->shownProject = engine::QVProject::create();
        host->shownProject->setVideoSize(1920, 1080);
        host->shownProject->setProjectPath(home.filePath("projects/Demo"));
        ASSERT_TRUE(host->shownProject->setProjectName(QStringLiteral("Demo")));
        host->videoPath = home.filePath("Demo.mov");
        flow = std::make_unique<app::EditorExportFlow>(host.get(), *host);
        flow->setExporterFactory([this](const engine::QVProjectPtr&) {
            exporter = std::make_shared<RecordingExporter>();
            ++exportersMade;
            return exporter;
        });
        flow->setDialogFactory([this] { return dialog; });
        flow->setFileRevealer([this](const QStringList& paths) { revealed << paths; });
        app::EditorHandOffs::shared().addFileWithPath = [this](const QString& path) { listed << path; };
        app::EditorAlerts::setShared(alerts);
    }
    void TearDown() override
    {
        app::ExportProgressWindow* sheet = app::ExportProgressWindow::window();
        app::WindowPresentation::endSheet(&host->window, sheet);
        sheet->setCancelHandle(nullptr);
        sheet->setComplentionHandle(nullptr);
        sheet->hide();
        flow.reset();
        app::EditorHandOffs::shared() = {};
        app::EditorAlerts::setShared(nullptr);
        // Let no delayed step of this case reach the next one.
        waitForMainQueueDelay(app::EditorExportFlow::kDialogAnswerDelay);
    }

    app::ScreenExportParamsPtr preset(const QString& format, bool audio = false) const
    {
        const app::ScreenExportManager& manager = app::ScreenExportManager::manager();
        return app::ScreenExportManager::paramsWithFormat(audio ? manager.exportAudioParams() : manager.exportParams(),
                                                          format);
    }
    static app::ExportProgressWindow* sheet() { return app::ExportProgressWindow::window(); }
    bool sheetIsUp() const { return app::WindowPresentation::attachedSheet(&host->window) == sheet(); }

    QString exportFolder;
    std::optional<DefaultExportFolder> defaultFolder;
    std::unique_ptr<ExportHost> host;
    std::unique_ptr<app::EditorExportFlow> flow;
    std::shared_ptr<RecordingExporter> exporter;
    int exportersMade = 0;
    std::shared_ptr<RecordingDialog> dialog = std::make_shared<RecordingDialog>();
    std::shared_ptr<KeptAlerts> alerts = std::make_shared<KeptAlerts>();
    QStringList revealed;
    QStringList listed;
};

} // namespace vdtest
