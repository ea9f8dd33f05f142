#include "platform/ui/TouchBar.h"

namespace platform {

TouchBarItem* TouchBar::itemForIdentifier(const QString& identifier)
{
    const auto found = m_items.find(identifier);
    if (found != m_items.end())
        return found->second.get();
    if (!m_delegate)
        return nullptr;
    std::unique_ptr<TouchBarItem> item = m_delegate->makeItemForIdentifier(*this, identifier);
    if (!item)
        return nullptr;
    return m_items.emplace(identifier, std::move(item)).first->second.get();
}

QList<TouchBarItem*> TouchBar::items()
{
    QList<TouchBarItem*> shown;
    for (const QString& identifier : m_defaultItemIdentifiers) {
        if (TouchBarItem* item = itemForIdentifier(identifier))
            shown.append(item);
    }
    return shown;
}

} // namespace platform
