#include "app/base/BaseLogging.h"

namespace app {

Q_LOGGING_CATEGORY(lcBase, "vd.base")

} // namespace app
