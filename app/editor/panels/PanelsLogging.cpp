#include "app/editor/panels/PanelsLogging.h"

namespace app {

Q_LOGGING_CATEGORY(lcPanels, "vd.editor.panels")

} // namespace app
