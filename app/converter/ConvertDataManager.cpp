#include "app/converter/ConvertDataManager.h"

ConvertDataManager& ConvertDataManager::defaultManager()
{
    static ConvertDataManager manager;
    return manager;
}
