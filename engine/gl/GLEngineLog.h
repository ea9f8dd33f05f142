#pragma once

#include <QLoggingCategory>

// The OpenGL frame source's and looks' messages.
Q_DECLARE_LOGGING_CATEGORY(lcEngineGL)
