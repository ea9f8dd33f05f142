#include "engine/gl/GLEngineLog.h"

Q_LOGGING_CATEGORY(lcEngineGL, "vd.engine.gl")
