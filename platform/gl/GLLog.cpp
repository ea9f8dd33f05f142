#include "platform/gl/GLLog.h"

Q_LOGGING_CATEGORY(lcGL, "vd.gl")
