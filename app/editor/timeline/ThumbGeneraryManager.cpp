#include "app/editor/timeline/ThumbGeneraryManager.h"

#include <algorithm>

namespace app {

ThumbGeneraryManager& ThumbGeneraryManager::defaultManager()
{
    static ThumbGeneraryManager manager;
    return manager;
}

ThumbGeneraryManager::GeneralPtr ThumbGeneraryManager::generalForPath(const QString& path, const QString& key)
{
    GeneralPtr general = m_generalInfo.value(path);
    if (!general) {
        general = engine::QVThumbnailGeneral::initWithFilePath(path);
        if (!general)
            return nullptr;
        m_generalInfo.insert(path, general);
    }
    m_generalUseInfo.insert(key, general);
    return general;
}

void ThumbGeneraryManager::freeGeneral(const GeneralPtr& general, const QString& key)
{
    m_generalUseInfo.remove(key);
    const auto used = std::find(m_generalUseInfo.cbegin(), m_generalUseInfo.cend(), general);
    if (used != m_generalUseInfo.cend())
        return;
    for (auto entry = m_generalInfo.begin(); entry != m_generalInfo.end(); ++entry) {
        if (entry.value() == general) {
            m_generalInfo.erase(entry);
            return;
        }
    }
}

} // namespace app
