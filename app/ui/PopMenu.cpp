#include "app/ui/PopMenu.h"

#include "ui_PopMenu.h"

namespace app {

PopMenu::PopMenu() : ui(std::make_unique<Ui::PopMenu>())
{
    ui->setupUi(this);
    setUpLoaded(ui->bgView, ui->tableView, ui->effectView);
}

PopMenu::~PopMenu() = default;

} // namespace app
