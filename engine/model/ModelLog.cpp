#include "engine/model/ModelLog.h"

Q_LOGGING_CATEGORY(lcModel, "vd.model")
