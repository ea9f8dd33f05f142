#include "app/ui/PopMenuNew.h"

#include "ui_PopMenuNew.h"

std::unique_ptr<PopMenuNew> PopMenuNew::menu()
{
    return std::unique_ptr<PopMenuNew>(new PopMenuNew);
}

std::unique_ptr<PopMenuNew> PopMenuNew::popMenuInView(QWidget* anchor, const PopMenuEntryList& items,
                                                      Complention complention)
{
    auto created = menu();
    created->setItems(items);
    created->setComplention(std::move(complention));
    created->showInView(anchor);
    return created;
}

PopMenuNew::PopMenuNew() : ui(std::make_unique<Ui::PopMenuNew>())
{
    ui->setupUi(this);
    setUpLoaded(ui->bgView, ui->tableView, ui->effectView);
}

PopMenuNew::~PopMenuNew() = default;

QPointer<PopMenuWindow>& PopMenuNew::openMenuSlot()
{
    static QPointer<PopMenuWindow> open;
    return open;
}

PopMenuWindow* PopMenuNew::openMenu()
{
    return openMenuSlot();
}

QPointer<PopMenuWindow>& PopMenuNew::currentMenu() const
{
    return openMenuSlot();
}
