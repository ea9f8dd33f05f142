#include "app/capture/CaptureLog.h"

namespace app {

Q_LOGGING_CATEGORY(lcCapture, "vd.capture")

} // namespace app
