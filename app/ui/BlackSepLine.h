#pragma once

#include "app/ui/SepLine.h"

namespace app {

// A black separator line.
class BlackSepLine : public SepLine
{
    Q_OBJECT

public:
    explicit BlackSepLine(QWidget* parent = nullptr);
};

} // namespace app
