#include "app/ui/BlackSepLine.h"

namespace app {

BlackSepLine::BlackSepLine(QWidget* parent) : SepLine(parent, Qt::black) {}

} // namespace app
