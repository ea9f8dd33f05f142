#pragma once

#include "app/ui/PopMenuWindow.h"

#include <memory>

namespace Ui {
class PopMenuNew;
}

// The pop-up menu of the camera recorder, in a look of its own. Opening one
// closes the PopMenuNew open before it; an open PopMenu stays. Owned by its
// caller.
class PopMenuNew : public PopMenuWindow
{
    Q_OBJECT

public:
    // A new, hidden menu.
    static std::unique_ptr<PopMenuNew> menu();
    // A new menu with these entries and callback, opened at the anchor.
    static std::unique_ptr<PopMenuNew> popMenuInView(QWidget* anchor, const PopMenuEntryList& items,
                                                     Complention complention);
    ~PopMenuNew() override;

    // The menu of this class that is open now, if any.
    static PopMenuWindow* openMenu();

protected:
    QPointer<PopMenuWindow>& currentMenu() const override;

private:
    PopMenuNew();
    static QPointer<PopMenuWindow>& openMenuSlot();

    std::unique_ptr<Ui::PopMenuNew> ui;
};
