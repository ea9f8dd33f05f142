#include "engine/export/ExportSettings.h"

#include "engine/model/QVProject.h"

namespace engine {

QSizeF ExportSettings::baseScale() const
{
    const QSizeF projectSize = project ? project->videoSize() : QSizeF();
    if (!(projectSize.width() > 0) || !(projectSize.height() > 0))
        return {1, 1};
    return {exportSize.width() / projectSize.width(), exportSize.height() / projectSize.height()};
}

} // namespace engine
