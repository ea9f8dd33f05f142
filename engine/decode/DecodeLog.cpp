#include "engine/decode/DecodeLog.h"

Q_LOGGING_CATEGORY(lcDecode, "vd.decode")
