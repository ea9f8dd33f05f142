#include "app/home/AutoModelAlertWindow.h"

#include "ui_AutoModelAlertWindow.h"

#include "app/ui/AttributedString.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowDragArea.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QPointer>
#include <QResizeEvent>

namespace app {

namespace {

QPointer<AutoModelAlertWindow>& sharedAutoModelAlert()
{
    static QPointer<AutoModelAlertWindow> window;
    return window;
}

// Room around the measured text.
constexpr qreal kAutoModelAlertTextPadding = 4;

} // namespace

AutoModelAlertWindow* AutoModelAlertWindow::window()
{
    if (!sharedAutoModelAlert())
        sharedAutoModelAlert() = new AutoModelAlertWindow;
    return sharedAutoModelAlert();
}

AutoModelAlertWindow::AutoModelAlertWindow() : ui(std::make_unique<Ui::AutoModelAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayer(ui->contentView, Layer{HexColors::hex("#36353D"), 8, 0, {}});
    WindowDragArea::install(ui->contentView);
    setWindowLevel(this, kMainMenuWindowLevel);

    const QFont buttonFont =
        UiFonts::ownOr(ui->doneBtn, UiFonts::named(QStringLiteral("Helvetica Bold"), 13));
    setAttributedTitle(ui->doneBtn, AttributedString(platform::localized("OK"),
                                                     TextAttributes{.font = buttonFont,
                                                                    .foregroundColor = QColor(Qt::white),
                                                                    .alignment = Qt::AlignHCenter,
                                                                    .lineSpacing = 0}));
    setLayer(ui->doneBtn, Layer{HexColors::accentColor(), 4, 0, {}});

    ui->alertLbl->setFont(UiFonts::system(13));
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(ui->alertLbl, text);

    const QRect bounds = rect();
    const QRect label = ui->alertLbl->geometry();
    m_labelMargins =
        QMargins(label.left(), label.top(), bounds.right() - label.right(), bounds.bottom() - label.bottom());
    m_doneBottomOffset = bounds.bottom() - ui->doneBtn->y();

    connect(ui->doneBtn, &QPushButton::clicked, this, &AutoModelAlertWindow::hiddenAction);

    setAlertString(platform::localized("Recommended while recording meeting/course. Please launch Vidlark "
                                       "Dedudo first, and then launch other software such as "
                                       "Zoom/Skype/CCtalk."));
}

AutoModelAlertWindow::~AutoModelAlertWindow() = default;

void AutoModelAlertWindow::setAlertString(const QString& text)
{
    m_alertString = text;
    ui->alertLbl->setText(text);
    const QSizeF fitted =
        boundingSizeForText(text, ui->alertLbl->font(), QSizeF(ui->alertLbl->width(), kUnboundedLength));
    const QSizeF size(fitted.width() + kAutoModelAlertTextPadding + width() - ui->alertLbl->width(),
                      fitted.height() + kAutoModelAlertTextPadding + height() - ui->alertLbl->height());
    const QPointF centre = windowFrame(this).center();
    setWindowFrame(this, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
    // A window not shown yet hears of its new size only when it is shown.
    layOutContent(size.toSize());
}

void AutoModelAlertWindow::hiddenAction()
{
    hidden();
}

void AutoModelAlertWindow::hidden()
{
    WindowPresentation::closeAndRelease(this);
}

void AutoModelAlertWindow::detach()
{
    ChildWindows::removeChildWindow(ChildWindows::parentWindow(this), this);
    if (sharedAutoModelAlert() == this)
        sharedAutoModelAlert() = nullptr;
}

void AutoModelAlertWindow::closeEvent(QCloseEvent* event)
{
    detach();
    QWidget::closeEvent(event);
}

void AutoModelAlertWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutContent(event->size());
}

void AutoModelAlertWindow::layOutContent(const QSize& size)
{
    const QRect bounds(QPoint(0, 0), size);
    ui->contentView->setGeometry(bounds);
    ui->alertLbl->setGeometry(bounds.marginsRemoved(m_labelMargins));
    ui->doneBtn->move((bounds.width() - ui->doneBtn->width()) / 2, bounds.bottom() - m_doneBottomOffset);
}

QLabel* AutoModelAlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* AutoModelAlertWindow::doneBtn() const
{
    return ui->doneBtn;
}

} // namespace app
