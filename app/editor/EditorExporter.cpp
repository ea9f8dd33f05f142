#include "app/editor/EditorExporter.h"

#include "engine/export/QVExport.h"

namespace app {

namespace {

class EngineExporter : public EditorExporter
{
public:
    explicit EngineExporter(engine::QVExportPtr exporter) : m_exporter(std::move(exporter)) {}

    void setKeyFrameInterval(float interval) override { m_exporter->setKeyFrameInterval(interval); }
    void exportWithPath(const engine::ExportRequest& request, ProgressHandler progress,
                        CompletedHandler complete) override
    {
        m_exporter->exportWithPath(request, std::move(progress), std::move(complete));
    }
    void exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler progress,
                           CompletedHandler complete) override
    {
        m_exporter->exportGifWithPath(path, outputSize, fps, std::move(progress), std::move(complete));
    }
    void cancel() override { m_exporter->cancel(); }

private:
    engine::QVExportPtr m_exporter;
};

} // namespace

std::shared_ptr<EditorExporter> EditorExporter::initWithProject(const std::shared_ptr<engine::QVProject>& project)
{
    return std::make_shared<EngineExporter>(engine::QVExport::initWithProject(project));
}

} // namespace app
