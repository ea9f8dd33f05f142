#include "app/core/WindowMenuSection.h"

#include "app/ui/WindowMenuEntries.h"

#include <QAction>
#include <QMenu>

namespace app {

WindowMenuSection::WindowMenuSection(QMenu* menu, Activate activate, QObject* parent)
    : QObject(parent), m_menu(menu), m_activate(std::move(activate))
{
    connect(&WindowMenuEntries::shared(), &WindowMenuEntries::changed, this, &WindowMenuSection::rebuild);
    rebuild();
}

void WindowMenuSection::rebuild()
{
    for (const QPointer<QAction>& item : std::as_const(m_items))
        delete item.data();
    m_items.clear();
    if (!m_menu)
        return;
    for (const WindowMenuEntries::Entry& entry : WindowMenuEntries::shared().entries()) {
        QAction* item = m_menu->addAction(entry.title);
        connect(item, &QAction::triggered, this, [this, window = entry.window] {
            if (window)
                m_activate(window);
        });
        m_items << item;
    }
}

} // namespace app
