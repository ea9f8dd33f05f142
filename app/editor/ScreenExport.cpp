#include "app/editor/ScreenExport.h"

namespace app {

std::shared_ptr<ScreenExport> ScreenExport::ofProject(const engine::QVProject& project)
{
    return std::dynamic_pointer_cast<ScreenExport>(project.editorExport());
}

} // namespace app
