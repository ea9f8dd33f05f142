#include "app/converter/ConvertTask.h"

#include "engine/model/QVVideoGeneral.h"

bool ConvertTask::supportMetal()
{
    return engine::QVVideoGeneral::isSupportMetal();
}
