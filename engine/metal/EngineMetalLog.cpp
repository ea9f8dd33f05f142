#include "engine/metal/EngineMetalLog.h"

Q_LOGGING_CATEGORY(lcEngineMetal, "vd.engine.metal")
