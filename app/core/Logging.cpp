#include "app/core/Logging.h"

namespace app {

Q_LOGGING_CATEGORY(lcCore, "vd.core")

} // namespace app
