#include "app/editor/EditorExportDialog.h"

#include "app/editor/ExportWindow.h"
#include "app/ui/WindowPresentation.h"

#include <QPointer>

namespace app {

namespace {

// The export dialog's one window, as the editor's export drives it.
class ExportWindowDialog : public EditorExportDialog
{
public:
    bool isVisible() const override { return m_window && m_window->isVisible(); }
    void close() override
    {
        if (m_window)
            m_window->close();
    }
    void show() override { m_window->setVisible(true); }
    void setProject(const engine::QVProjectPtr& project) override { m_window->setProject(project); }
    void setOnlyAudio(bool onlyAudio) override { m_window->setOnlyAudio(onlyAudio); }
    void setConvertHandle(ConvertHandle handle) override { m_window->setConvertHandle(std::move(handle)); }
    void setDisapperHandle(DisapperHandle handle) override { m_window->setDisapperHandle(std::move(handle)); }
    void center() override { m_window->center(); }
    void runModal() override { WindowPresentation::runModalForWindow(m_window); }

private:
    QPointer<ExportWindow> m_window = ExportWindow::window();
};

} // namespace

std::shared_ptr<EditorExportDialog> EditorExportDialog::exportWindow()
{
    return std::make_shared<ExportWindowDialog>();
}

} // namespace app
