#pragma once

#include <QLoggingCategory>

// The engine model's log lines.
Q_DECLARE_LOGGING_CATEGORY(lcModel)
