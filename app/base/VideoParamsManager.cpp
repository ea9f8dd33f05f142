#include "app/base/VideoParamsManager.h"

namespace app {

VideoParamsManager& VideoParamsManager::defaultManager()
{
    // A function-local static: its creation is serialised across threads.
    static VideoParamsManager manager;
    return manager;
}

} // namespace app
