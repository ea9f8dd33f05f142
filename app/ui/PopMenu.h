#pragma once

#include "app/ui/PopMenuStyle.h"

#include <memory>

namespace Ui {
class PopMenu;
}

namespace app {

// The pop-up menu of the recorder windows, the players, the preferences and
// the selectors. Opening one closes the PopMenu open before it; an open
// PopMenuNew stays. Owned by its caller.
class PopMenu : public PopMenuStyle<PopMenu>
{
    Q_OBJECT

public:
    ~PopMenu() override;

private:
    friend class PopMenuStyle<PopMenu>;
    PopMenu();

    std::unique_ptr<Ui::PopMenu> ui;
};

} // namespace app
