#pragma once

#include <QtCore/qglobal.h>

// Marks what the library exports; everything else is built hidden.
#if defined(INKPANE_LIBRARY)
#define INKPANE_EXPORT Q_DECL_EXPORT
#else
#define INKPANE_EXPORT Q_DECL_IMPORT
#endif
