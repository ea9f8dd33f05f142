#pragma once

#include "app/ui/PopMenuWindow.h"

#include <memory>

namespace Ui {
class PopMenu;
}

// The pop-up menu of the recorder windows, the players, the preferences and
// the selectors. Opening one closes the PopMenu open before it; an open
// PopMenuNew stays. Owned by its caller.
class PopMenu : public PopMenuWindow
{
    Q_OBJECT

public:
    // A new, hidden menu.
    static std::unique_ptr<PopMenu> menu();
    // A new menu with these entries and callback, opened at the anchor.
    static std::unique_ptr<PopMenu> popMenuInView(QWidget* anchor, const PopMenuEntryList& items,
                                                  Complention complention);
    ~PopMenu() override;

    // The menu of this class that is open now, if any.
    static PopMenuWindow* openMenu();

protected:
    QPointer<PopMenuWindow>& currentMenu() const override;

private:
    PopMenu();
    static QPointer<PopMenuWindow>& openMenuSlot();

    std::unique_ptr<Ui::PopMenu> ui;
};
