#pragma once

#include <QLoggingCategory>

// The decoder's progress and failure messages.
Q_DECLARE_LOGGING_CATEGORY(lcDecode)
