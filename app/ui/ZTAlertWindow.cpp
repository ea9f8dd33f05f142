#include "app/ui/ZTAlertWindow.h"

#include "ui_ZTAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"

#include <QShowEvent>
#include <QTimer>

namespace {

constexpr int kShownMs = 2000;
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

ZTAlertWindow* ZTAlertWindow::showAlert(const QString& text, QWidget* parent)
{
    ZTAlertWindow* alert = window();
    alert->setAlertString(text);
    if (parent) {
        const QRectF host = windowFrame(parent->window());
        const QSizeF size = alert->size();
        setWindowFrame(alert,
                       QRectF(host.x() + (host.width() - size.width()) / 2,
                              host.y() + (host.height() - size.height()) / 2, size.width(), size.height()));
    }
    alert->show();
    if (parent)
        ChildWindows::addChildWindow(parent->window(), alert);
    return alert;
}

void ZTAlertWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    QTimer::singleShot(kShownMs, this, [this] {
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
