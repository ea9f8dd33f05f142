#include "app/ui/ColorPopMenu.h"

#include "ui_ColorPopMenu.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"

#include <QLabel>
#include <QPointer>

namespace app {

namespace {

constexpr int kSwatchSize = 20;
constexpr int kSwatchGap = 4;
constexpr int kInset = 10;

QPointer<ColorPopMenu>& openMenu()
{
    static QPointer<ColorPopMenu> open;
    return open;
}

} // namespace

std::unique_ptr<ColorPopMenu> ColorPopMenu::menu()
{
    return std::unique_ptr<ColorPopMenu>(new ColorPopMenu);
}

ColorPopMenu::ColorPopMenu() : ui(std::make_unique<Ui::ColorPopMenu>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowLevel(this, kMainMenuWindowLevel);
    setLayer(ui->bgView, Layer{HexColors::hex("#3F3D47"), 4, 1, QColor(26, 26, 26)});
    QPointer<ColorPopMenu> self(this);
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::LeftDown | platform::MouseEventKind::LeftUp,
        [self](const platform::MouseEvent& event) {
            if (self && self->isVisible() && event.widget != self)
                self->hide();
            return false;
        });
}

ColorPopMenu::~ColorPopMenu()
{
    if (QWidget* parent = ChildWindows::parentWindow(this))
        ChildWindows::removeChildWindow(parent, this);
}

QRectF ColorPopMenu::frameForView(const QRectF& view)
{
    return QRectF(view.x() + view.width() + 1 - 201, view.y() - 50, 201, 50);
}

void ColorPopMenu::setItems(const QStringList& colors)
{
    // Swatches go once any click on them is over.
    for (QWidget* swatch : std::as_const(m_swatches)) {
        swatch->hide();
        swatch->deleteLater();
    }
    m_swatches.clear();
    m_buttons.clear();
    const int y = (height() - kSwatchSize) / 2;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const QRect frame(kInset + int(i) * (kSwatchSize + kSwatchGap), y, kSwatchSize, kSwatchSize);
        if (colors[i] == kNoColor) {
            auto* image = new QLabel(this);
            image->setPixmap(UiImages::pixmap(QStringLiteral("no_color"), frame.size(), devicePixelRatio()));
            image->setGeometry(frame);
            m_swatches.append(image);
        } else {
            auto* swatch = new QWidget(this);
            swatch->setGeometry(frame);
            setLayer(swatch,
                     Layer{HexColors::colorWithHexString(colors[i]), 3, 1, QColor(255, 255, 255, 60)});
            m_swatches.append(swatch);
        }
        auto* button = new QPushButton(this);
        button->setGeometry(frame);
        button->setProperty("tag", kSwatchTagBase + int(i));
        button->setCursor(Qt::PointingHandCursor);
        setLayer(button, Layer{});
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (m_selectComplete)
                m_selectComplete(quint64(button->property("tag").toInt() - kSwatchTagBase));
        });
        m_swatches.append(button);
        m_buttons.append(button);
    }
    for (QWidget* swatch : std::as_const(m_swatches))
        swatch->show();
}

void ColorPopMenu::showInView(QWidget* view)
{
    if (ColorPopMenu* open = openMenu(); open && open != this)
        open->hide();
    setWindowFrame(this, frameForView(viewRectInScreen(view)));
    show();
    raise();
    if (view)
        ChildWindows::addChildWindow(view->window(), this);
    openMenu() = this;
}

} // namespace app
