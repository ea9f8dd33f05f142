#include "platform/metal/MetalLog.h"

Q_LOGGING_CATEGORY(lcMetal, "vd.metal")
