#pragma once

#include "app/ui/PopMenuWindow.h"

#include <QPointer>

#include <memory>

namespace app {

// The class-level side that the two menu styles share: their constructors
// and each style's own slot for its open menu, so that opening a menu closes
// the open menu of its own style and leaves the other style's open.
//
// `Style` is the final menu class: it loads its layout file in a private
// constructor and befriends this template. Menus are owned by their caller.
// Main thread only.
template <typename Style> class PopMenuStyle : public PopMenuWindow
{
public:
    // A new, hidden menu.
    static std::unique_ptr<Style> menu() { return std::unique_ptr<Style>(new Style); }
    // A new menu with these entries and callback, opened at the anchor.
    static std::unique_ptr<Style> popMenuInView(QWidget* anchor, const PopMenuEntryList& items,
                                                Complention complention)
    {
        auto created = menu();
        created->setItems(items);
        created->setComplention(std::move(complention));
        created->showInView(anchor);
        return created;
    }
    // The menu of this style that is open now, if any.
    static PopMenuWindow* openMenu() { return openMenuSlot(); }

protected:
    PopMenuStyle() = default;
    QPointer<PopMenuWindow>& currentMenu() const override { return openMenuSlot(); }

private:
    static QPointer<PopMenuWindow>& openMenuSlot()
    {
        static QPointer<PopMenuWindow> open;
        return open;
    }
};

} // namespace app
