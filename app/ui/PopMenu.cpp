#include "app/ui/PopMenu.h"

#include "ui_PopMenu.h"

std::unique_ptr<PopMenu> PopMenu::menu()
{
    return std::unique_ptr<PopMenu>(new PopMenu);
}

std::unique_ptr<PopMenu> PopMenu::popMenuInView(QWidget* anchor, const PopMenuEntryList& items,
                                                Complention complention)
{
    auto created = menu();
    created->setItems(items);
    created->setComplention(std::move(complention));
    created->showInView(anchor);
    return created;
}

PopMenu::PopMenu() : ui(std::make_unique<Ui::PopMenu>())
{
    ui->setupUi(this);
    setUpLoaded(ui->bgView, ui->tableView, ui->effectView);
}

PopMenu::~PopMenu() = default;

QPointer<PopMenuWindow>& PopMenu::openMenuSlot()
{
    static QPointer<PopMenuWindow> open;
    return open;
}

PopMenuWindow* PopMenu::openMenu()
{
    return openMenuSlot();
}

QPointer<PopMenuWindow>& PopMenu::currentMenu() const
{
    return openMenuSlot();
}
