#pragma once

#include <QLoggingCategory>

// The annotation views' log lines.
Q_DECLARE_LOGGING_CATEGORY(lcAnnotation)
