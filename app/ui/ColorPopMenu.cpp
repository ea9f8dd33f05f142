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
#include <QScrollArea>

namespace app {

namespace {

constexpr int kSwatchTop = 12;
constexpr int kSwatchCornerRadius = 4;
constexpr int kSeparatorOffset = 30;
constexpr int kSeparatorTop = 14;
constexpr QSize kSeparatorSize(1, 16);
constexpr int kContentCornerRadius = 6;

QPointer<ColorPopMenu>& current()
{
    static QPointer<ColorPopMenu> shown;
    return shown;
}

QWidget* swatchFor(const QString& item, const QRect& frame, QWidget* parent)
{
    const QString image = item == ColorPopMenu::kNoColor       ? QStringLiteral("ic_nocolor")
                          : item == ColorPopMenu::kSystemColor ? QStringLiteral("ic_color")
                                                               : QString();
    if (image.isEmpty()) {
        auto* swatch = new QWidget(parent);
        swatch->setGeometry(frame);
        setLayer(swatch, Layer{HexColors::colorWithHexString(item), kSwatchCornerRadius});
        return swatch;
    }
    auto* swatch = new QLabel(parent);
    swatch->setGeometry(frame);
    swatch->setPixmap(UiImages::pixmap(image, frame.size(), parent->devicePixelRatio()));
    setLayer(swatch, Layer{std::nullopt, kSwatchCornerRadius});
    return swatch;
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
    setLayer(ui->scrollView, Layer{QColor(Qt::transparent)});
    ui->scrollView->viewport()->setAutoFillBackground(false);
    m_contV = new QWidget;
    m_contV->setGeometry(0, 0, 0, 0);
    resize(200, 50);
    QPointer<ColorPopMenu> self(this);
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::LeftDown | platform::MouseEventKind::LeftUp,
        [self](const platform::MouseEvent& event) {
            if (self && self->isVisible() && event.widget != self)
                self->hidden();
            return false;
        });
}

ColorPopMenu::~ColorPopMenu()
{
    if (QWidget* parent = ChildWindows::parentWindow(this))
        ChildWindows::removeChildWindow(parent, this);
    if (!ui->scrollView->widget())
        delete m_contV;
}

QRectF ColorPopMenu::frameForView(const QRectF& view)
{
    return QRectF(view.x() + view.width() + 1 - 201, view.y() - 50, 201, 50);
}

ColorPopMenu* ColorPopMenu::currentMenu()
{
    return current();
}

void ColorPopMenu::setItems(const QStringList& items)
{
    m_items = items;
    int extra = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool last = i == items.size() - 1;
        const QRect frame(kContentInset + kSwatchStep * int(i) + extra, kSwatchTop, kSwatchSize, kSwatchSize);
        m_swatches.append(swatchFor(items[i], frame, m_contV));

        auto* button = new QPushButton(m_contV);
        button->setGeometry(frame);
        button->setFlat(true);
        button->setProperty("tag", kSwatchTagBase + int(i));
        button->setCursor(Qt::PointingHandCursor);
        setLayer(button, Layer{});
        connect(button, &QPushButton::clicked, this, [this, button] { clikBtn(button); });
        m_buttons.append(button);

        if (i == items.size() - 2) {
            m_separator = new QWidget(m_contV);
            m_separator->setGeometry(QRect(QPoint(frame.x() + kSeparatorOffset, kSeparatorTop), kSeparatorSize));
            setLayer(m_separator, Layer{QColor(Qt::black)});
            extra = kSeparatorGap;
        }
        if (last)
            m_contV->setGeometry(0, 0, frame.right() + 1 + kContentInset, kContentHeight);
    }
    setLayer(m_contV, Layer{QColor(54, 53, 61), kContentCornerRadius});
    ui->scrollView->setWidget(m_contV);
}

void ColorPopMenu::showInView(QWidget* view)
{
    if (ColorPopMenu* shown = current(); shown && shown != this)
        shown->hidden();
    // Placed before it maps: a window manager still answering the map can
    // otherwise report the old size after the new one was asked for.
    setWindowFrame(this, frameForView(viewRectInScreen(view)));
    show();
    raise();
    if (view)
        ChildWindows::addChildWindow(view->window(), this);
    current() = this;
}

void ColorPopMenu::hidden()
{
    if (QWidget* parent = ChildWindows::parentWindow(this))
        ChildWindows::removeChildWindow(parent, this);
    hide();
    if (current() == this)
        current() = nullptr;
}

void ColorPopMenu::clikBtn(QPushButton* button)
{
    if (button && m_selectComplete)
        m_selectComplete(quint64(button->property("tag").toInt() - kSwatchTagBase));
}

QScrollArea* ColorPopMenu::scrollView() const
{
    return ui->scrollView;
}

void ColorPopMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Its owner may hide it directly after a choice.
    if (current() == this)
        current() = nullptr;
}

} // namespace app
