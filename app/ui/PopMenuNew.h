#pragma once

#include "app/ui/PopMenuStyle.h"

#include <memory>

namespace Ui {
class PopMenuNew;
}

namespace app {

// The pop-up menu of the camera recorder, in a look of its own. Opening one
// closes the PopMenuNew open before it; an open PopMenu stays. Owned by its
// caller.
class PopMenuNew : public PopMenuStyle<PopMenuNew>
{
    Q_OBJECT

public:
    ~PopMenuNew() override;

private:
    friend class PopMenuStyle<PopMenuNew>;
    PopMenuNew();

    std::unique_ptr<Ui::PopMenuNew> ui;
};

} // namespace app
