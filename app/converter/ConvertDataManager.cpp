#include "app/converter/ConvertDataManager.h"

namespace app {

ConvertDataManager& ConvertDataManager::defaultManager()
{
    static ConvertDataManager manager;
    return manager;
}

} // namespace app
