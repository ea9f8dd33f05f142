#include "app/ui/CalloutWindowSetUp.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"

#include <QLabel>
#include <QWidget>

namespace app {

void setUpCalloutWindow(QWidget* window, QWidget* panel, QLabel* arrow)
{
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    setLayer(panel, Layer{HexColors::accentColor(), 4, 0, {}});
    arrow->setPixmap(
        UiImages::pixmap(QStringLiteral("callout_arrow_up"), arrow->size(), window->devicePixelRatio()));
}

} // namespace app
