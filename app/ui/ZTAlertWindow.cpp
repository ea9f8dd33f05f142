#include "app/ui/ZTAlertWindow.h"

#include "ui_ZTAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"

#include <QShowEvent>
#include <QTimer>

#include <cmath>

namespace app {

namespace {

constexpr int kVisibleMs = 2000;
constexpr int kFadeMs = 300;
constexpr qreal kTextWidthLimit = 400;

} // namespace

ZTAlertWindow* ZTAlertWindow::window()
{
    return new ZTAlertWindow;
}

ZTAlertWindow::ZTAlertWindow() : ui(std::make_unique<Ui::ZTAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayer(ui->contentView, Layer{QColor::fromRgbF(0, 0, 0, 0.9f), 12, 0, {}});
    ui->alertTF->setFont(UiFonts::system(14));
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(ui->alertTF, text);
}

ZTAlertWindow::~ZTAlertWindow() = default;

QSizeF ZTAlertWindow::sizeForTextSize(const QSizeF& textSize)
{
    return QSizeF(textSize.width() + 74, textSize.height() + 32);
}

void ZTAlertWindow::setAlertString(const QString& text)
{
    m_alertString = text;
    ui->alertTF->setText(text);
    const QSizeF textSize =
        boundingSizeForText(text, ui->alertTF->font(), QSizeF(kTextWidthLimit, kUnboundedLength));
    const QSizeF size = sizeForTextSize(textSize);
    resize(size.toSize());
    ui->contentView->setGeometry(rect());
    ui->alertTF->setGeometry(37, 16, qRound(textSize.width()), qRound(textSize.height()));
}

QRectF ZTAlertWindow::frameCentredOver(const QRectF& parentFrame, const QSizeF& size)
{
    return QRectF(parentFrame.x() + (parentFrame.width() - size.width()) / 2,
                  parentFrame.y() + (parentFrame.height() - size.height()) / 2, size.width(), size.height());
}

ZTAlertWindow* ZTAlertWindow::showAlert(const QString& text, QWidget* parent)
{
    ZTAlertWindow* alert = window();
    alert->setAlertString(text);
    // Attached before it maps, so the window manager learns whose window it
    // is together with its position. Where the window manager reports it
    // elsewhere afterwards, setWindowFrame's keeper puts it back.
    if (parent)
        ChildWindows::addChildWindow(parent->window(), alert);
    alert->centreOverParent();
    alert->show();
    return alert;
}

bool ZTAlertWindow::centreOverParent()
{
    QWidget* parent = ChildWindows::parentWindow(this);
    if (!parent)
        return false;
    const QRectF target = frameCentredOver(windowFrame(parent), QSizeF(size()));
    const QRectF frame = windowFrame(this);
    // Whole pixels: a half-pixel centre would otherwise move the window on
    // every move it causes.
    if (std::abs(frame.center().x() - target.center().x()) <= 1 &&
        std::abs(frame.center().y() - target.center().y()) <= 1)
        return false;
    setWindowFrame(this, target);
    return true;
}

void ZTAlertWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    centreOverParent();
    if (event->spontaneous())
        return;
    QTimer::singleShot(kVisibleMs, this, [this] {
        hide();
        QTimer::singleShot(kFadeMs, this, [this] {
            if (QWidget* parent = ChildWindows::parentWindow(this))
                ChildWindows::removeChildWindow(parent, this);
            close();
        });
    });
}

QLabel* ZTAlertWindow::alertTF() const
{
    return ui->alertTF;
}

} // namespace app
