#pragma once

#include <QLoggingCategory>

// The sound side of the capture module: routing, devices, recorders.
Q_DECLARE_LOGGING_CATEGORY(lcCaptureAudio)
