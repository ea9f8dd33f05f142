#include "engine/render/RenderLog.h"

Q_LOGGING_CATEGORY(lcRender, "vd.render")
