#include "app/ui/BlackSepLine.h"

BlackSepLine::BlackSepLine(QWidget* parent) : SepLine(parent, Qt::black) {}
