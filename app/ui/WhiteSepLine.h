#pragma once

#include "app/ui/SepLine.h"

namespace app {

// A white separator line.
class WhiteSepLine : public SepLine
{
    Q_OBJECT

public:
    explicit WhiteSepLine(QWidget* parent = nullptr);
};

} // namespace app
