#include "engine/render/FilterSourceInstallation.h"

#include "engine/model/QVProject.h"
#include "engine/render/QVFilterSource.h"

namespace engine {

void installFilterSources()
{
    QVProject::setFilterSourceFactory(&QVFilterSource::filterWithParameter);
}

} // namespace engine
