#include "app/editor/EditorHandOffs.h"

namespace app {

EditorHandOffs& EditorHandOffs::shared()
{
    static EditorHandOffs handOffs;
    return handOffs;
}

} // namespace app
