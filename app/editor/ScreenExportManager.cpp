#include "app/editor/ScreenExportManager.h"

namespace app {

ScreenExportManager& ScreenExportManager::manager()
{
    static ScreenExportManager manager;
    return manager;
}

} // namespace app
