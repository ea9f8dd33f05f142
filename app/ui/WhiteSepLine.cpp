#include "app/ui/WhiteSepLine.h"

WhiteSepLine::WhiteSepLine(QWidget* parent) : SepLine(parent, Qt::white) {}
