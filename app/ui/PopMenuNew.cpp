#include "app/ui/PopMenuNew.h"

#include "ui_PopMenuNew.h"

namespace app {

PopMenuNew::PopMenuNew() : ui(std::make_unique<Ui::PopMenuNew>())
{
    ui->setupUi(this);
    setUpLoaded(ui->bgView, ui->tableView, ui->effectView);
}

PopMenuNew::~PopMenuNew() = default;

} // namespace app
