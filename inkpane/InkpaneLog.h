#pragma once

#include <QLoggingCategory>

namespace inkpane {

// Everything the library has to say goes to this category ("inkpane"); its
// lines are for people reading logs, not an interface.
Q_DECLARE_LOGGING_CATEGORY(lcInkpane)

} // namespace inkpane
