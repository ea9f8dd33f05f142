#pragma once

#include <QLoggingCategory>

// The preview and player views' log lines.
Q_DECLARE_LOGGING_CATEGORY(lcViews)
