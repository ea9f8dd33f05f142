#include "app/converter/ConvertTask.h"

#include "engine/model/QVVideoGeneral.h"

namespace app {

bool ConvertTask::supportMetal()
{
    return engine::QVVideoGeneral::isSupportMetal();
}

} // namespace app
