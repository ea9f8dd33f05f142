#include "engine/views/ViewsLog.h"

Q_LOGGING_CATEGORY(lcViews, "vd.views")
