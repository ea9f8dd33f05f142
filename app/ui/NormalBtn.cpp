#include "app/ui/NormalBtn.h"

#include "app/base/InterfaceColors.h"
#include "app/ui/LayerStyle.h"

namespace app {

NormalBtn::NormalBtn(QWidget* parent) : QPushButton(parent)
{
    setLayer(this, Layer{QColor(Qt::transparent), 4, 0, {}});
}

void NormalBtn::setState(int state)
{
    m_state = state;
    setLayerBackground(this, state == On ? app::selectButtonBackgroundColor() : QColor(Qt::transparent));
}

} // namespace app
