#include "app/editor/ScreenExportManager.h"

ScreenExportManager& ScreenExportManager::manager()
{
    static ScreenExportManager manager;
    return manager;
}
