#include "app/converter/PresetSheet.h"

#include "app/base/VideoParams.h"
#include "app/converter/CreateConvertWindow.h"
#include "app/ui/ViewGeometry.h"

namespace app {

void PresetSheet::Editing::end()
{
    if (!open)
        return;
    open = false;
    if (editingHandle)
        editingHandle(false);
}

PresetSheet::~PresetSheet() = default;

void PresetSheet::open(Opening opening)
{
    // A sheet reopened from here goes on editing: the earlier opening ends
    // without a report.
    if (m_editing)
        m_editing->open = false;
    m_editing = std::make_shared<Editing>();
    m_editing->editingHandle = m_editingHandle;
    if (m_editingHandle)
        m_editingHandle(true);

    // The sheet is filled before it shows, so that it never shows the last
    // opening's set or mode.
    CreateConvertWindow* sheet = CreateConvertWindow::window();
    sheet->setOriginVideoSize(opening.originVideoSize);
    sheet->updateWithVideoParams(opening.params);
    sheet->setIsCreateMode(opening.createMode);
    sheet->resize(opening.size);
    centerWindow(sheet);
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    sheet->setSavehandle([save = std::move(opening.save)](const std::shared_ptr<VideoParams>& saved) {
        if (saved && save)
            save(saved);
    });
    // Held by the sheet, so that a closing after the list has gone is
    // still reported.
    sheet->setDisapperHandle([editing = m_editing] { editing->end(); });
}

bool PresetSheet::isOpen() const
{
    return m_editing && m_editing->open;
}

CreateConvertWindow* PresetSheet::window() const
{
    return isOpen() ? CreateConvertWindow::window() : nullptr;
}

void PresetSheet::showEditingWindow(bool centre) const
{
    CreateConvertWindow* sheet = window();
    if (!sheet)
        return;
    if (centre)
        centerWindow(sheet);
    sheet->show();
    sheet->raise();
}

void PresetSheet::close()
{
    CreateConvertWindow* sheet = window();
    if (!sheet)
        return;
    sheet->setSavehandle({});
    sheet->setDisapperHandle({});
    sheet->close();
    const std::shared_ptr<Editing> editing = m_editing;
    editing->end();
}

} // namespace app
