#pragma once

#include "engine/export/ExportCompletion.h"
#include "engine/export/ExportRequest.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

namespace engine {
class QVProject;
}

namespace app {

// What the editor's export asks of the engine's exporter (engine::QVExport):
// one export of one project into a movie, a sound file or a GIF. The
// progress and the completion come from the exporter's own work, off the
// main thread; exactly one completion arrives, "stop export" after cancel().
// Tests put a recording stand-in in its place (EditorExportFlow's
// setExporterFactory).
class EditorExporter
{
public:
    using ProgressHandler = engine::ExportCompletion::ProgressHandler;
    using CompletedHandler = engine::ExportCompletion::CompletedHandler;
    using Factory = std::function<std::shared_ptr<EditorExporter>(const std::shared_ptr<engine::QVProject>&)>;

    virtual ~EditorExporter() = default;

    virtual void setKeyFrameInterval(float interval) = 0;
    // Start once; both return at once.
    virtual void exportWithPath(const engine::ExportRequest& request, ProgressHandler progress,
                                CompletedHandler complete) = 0;
    virtual void exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler progress,
                                   CompletedHandler complete) = 0;
    virtual void cancel() = 0;

    // The engine's exporter of the project.
    static std::shared_ptr<EditorExporter> initWithProject(const std::shared_ptr<engine::QVProject>& project);
};

} // namespace app
