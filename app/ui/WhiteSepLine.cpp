#include "app/ui/WhiteSepLine.h"

namespace app {

WhiteSepLine::WhiteSepLine(QWidget* parent) : SepLine(parent, Qt::white) {}

} // namespace app
