#include "app/capture/CaptureLog.h"

Q_LOGGING_CATEGORY(lcCapture, "vd.capture")
