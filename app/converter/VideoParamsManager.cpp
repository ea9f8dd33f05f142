#include "app/converter/VideoParamsManager.h"

VideoParamsManager& VideoParamsManager::defaultManager()
{
    // A function-local static: its creation is serialised across threads.
    static VideoParamsManager manager;
    return manager;
}
