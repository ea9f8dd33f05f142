#include "app/ui/FileNotFoundWindow.h"

#include "ui_FileNotFoundWindow.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QPointer>

namespace app {

namespace {

constexpr qreal kButtonGap = 5;
constexpr qreal kMinButtonWidth = 111;
constexpr qreal kButtonLine = 28;
// Room that a flat button's title needs beside its text.
constexpr qreal kButtonTitleInset = 16;

QString textFor(const QVariantMap& info, const QString& key)
{
    return info.value(key).toString();
}

qreal fittingWidth(const QPushButton* button)
{
    return QFontMetricsF(button->font()).horizontalAdvance(button->text()) + kButtonTitleInset;
}

} // namespace

FileNotFoundWindow* FileNotFoundWindow::window()
{
    return new FileNotFoundWindow;
}

FileNotFoundWindow* FileNotFoundWindow::noteSheet(QWidget* window, const QString& message,
                                                  std::function<void()> answered)
{
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict({{kAlertWindowTitleKey, platform::localized("Note")},
                           {kAlertWindowSubTitleKey, message},
                           {kAlertWindowCancelBtnKey, QString()},
                           {kAlertWindowConfirmBtnKey, platform::localized("OK")}});
    QPointer<QWidget> weakWindow(window);
    alert->setOperationHandle(
        [weakWindow, answered = std::move(answered)](FileNotFoundWindow* shown, qint64) {
            if (weakWindow)
                WindowPresentation::endSheet(weakWindow, shown);
            shown->hide();
            shown->close();
            if (answered)
                answered();
        });
    return alert;
}

FileNotFoundWindow::FileNotFoundWindow() : ui(std::make_unique<Ui::FileNotFoundWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);

    const QColor background = HexColors::hex("#36353D");
    setLayer(this, Layer{background, 0, 0, {}});
    setLayer(ui->contendView, Layer{background, 0, 0, {}});
    ui->iconImg->setPixmap(
        UiImages::pixmap(QStringLiteral("alert_icon"), ui->iconImg->size(), devicePixelRatio()));

    ui->titleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 16));
    ui->subtitleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
    QColor titleColor(Qt::white);
    titleColor.setAlphaF(0.87f);
    setTextColor(ui->titleLbl, titleColor);
    QColor subtitleColor(Qt::white);
    subtitleColor.setAlphaF(0.6f);
    setTextColor(ui->subtitleLbl, subtitleColor);

    const QColor accent = HexColors::accentColor();
    QColor faintAccent = accent;
    faintAccent.setAlphaF(0.1f);
    for (QPushButton* button : {ui->cancelBtn, ui->otherBtn}) {
        setLayer(button, Layer{faintAccent, 4, 1, accent});
        button->setFont(UiFonts::boldSystem(14));
        setTextColor(button, accent);
    }
    setLayer(ui->openBtn, Layer{accent, 4, 0, std::nullopt});
    ui->openBtn->setFont(UiFonts::boldSystem(14));
    setTextColor(ui->openBtn, Qt::white);

    connect(ui->cancelBtn, &QPushButton::clicked, this, &FileNotFoundWindow::cancelBtnClicked);
    connect(ui->openBtn, &QPushButton::clicked, this, &FileNotFoundWindow::openFolder);
    connect(ui->otherBtn, &QPushButton::clicked, this, &FileNotFoundWindow::otherBtnClicked);

    // Only posts that name this alert as their sender confirm it: a Return
    // key meant for one confirmation must not answer every other alert that
    // happens to be open (and delete what those alerts ask about).
    m_deleteFileObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        kNotificationDeleteFile, this, [this](const platform::Notification&) { openFolder(); });

    ui->otherBtn->hide();
    updateInfoDict({});
}

FileNotFoundWindow::~FileNotFoundWindow() = default;

FileNotFoundWindow::Layout FileNotFoundWindow::layoutFor(qreal titleHeight, qreal subtitleHeight,
                                                         float openRightEdge, const ButtonInput& open,
                                                         const ButtonInput& cancel, const ButtonInput& other)
{
    Layout layout;
    layout.height = std::max<qreal>(100, titleHeight + subtitleHeight + 32) + 86;
    layout.title = QRectF(122, layout.height - titleHeight - 24, 398, titleHeight);
    layout.subtitle = QRectF(122, layout.title.y() - 8 - subtitleHeight, 380, subtitleHeight);

    float right = openRightEdge;
    auto place = [&](const ButtonInput& button) {
        const qreal width = std::max(kMinButtonWidth, button.fittingWidth + kButtonGap);
        const QRectF frame(right - width, kButtonLine, width, button.height);
        right = float(right - width - kButtonGap);
        return frame;
    };
    layout.open = place(open);
    if (cancel.visible)
        layout.cancel = place(cancel);
    if (other.visible)
        layout.other = place(other);
    return layout;
}

void FileNotFoundWindow::updateInfoDict(const QVariantMap& info)
{
    const QString title = textFor(info, kAlertWindowTitleKey);
    const QString subtitle = textFor(info, kAlertWindowSubTitleKey);
    const QString cancelText = textFor(info, kAlertWindowCancelBtnKey);
    const QString otherText = textFor(info, kAlertWindowOtherBtnKey);
    ui->titleLbl->setText(title);
    ui->subtitleLbl->setText(subtitle);

    const qreal titleHeight =
        boundingSizeForText(title, ui->titleLbl->font(), QSizeF(ui->titleLbl->width(), kUnboundedLength))
            .height();
    const qreal subtitleHeight = boundingSizeForText(subtitle, ui->subtitleLbl->font(),
                                                     QSizeF(ui->subtitleLbl->width(), kUnboundedLength))
                                     .height();

    ui->cancelBtn->setText(cancelText);
    ui->cancelBtn->setVisible(!cancelText.isEmpty());
    ui->openBtn->setText(textFor(info, kAlertWindowConfirmBtnKey));
    ui->otherBtn->hide();
    if (!otherText.isEmpty()) {
        ui->otherBtn->setText(otherText);
        ui->otherBtn->show();
    }

    auto input = [](QPushButton* button) {
        return ButtonInput{!button->isHidden(), fittingWidth(button), qreal(button->height())};
    };
    const float openRight = float(viewFrame(ui->openBtn).right());
    const Layout layout = layoutFor(titleHeight, subtitleHeight, openRight, input(ui->openBtn),
                                    input(ui->cancelBtn), input(ui->otherBtn));

    setFixedSize(int(kWidth), qRound(layout.height));
    ui->contendView->setGeometry(0, 0, int(kWidth), qRound(layout.height));
    setViewFrame(ui->titleLbl, layout.title);
    setViewFrame(ui->subtitleLbl, layout.subtitle);
    setViewFrame(ui->openBtn, layout.open);
    if (layout.cancel)
        setViewFrame(ui->cancelBtn, *layout.cancel);
    if (layout.other)
        setViewFrame(ui->otherBtn, *layout.other);
}

void FileNotFoundWindow::setOperationHandle(OperationHandle handle)
{
    m_operationHandle = std::move(handle);
}

void FileNotFoundWindow::report(qint64 code)
{
    if (m_operationHandle) {
        // A copy, so that a handler that installs another one runs to its end.
        const OperationHandle handle = m_operationHandle;
        handle(this, code);
    }
}

void FileNotFoundWindow::cancelBtnClicked()
{
    report(CancelCode);
}

void FileNotFoundWindow::openFolder()
{
    report(ConfirmCode);
}

void FileNotFoundWindow::otherBtnClicked()
{
    report(OtherCode);
}

void FileNotFoundWindow::closeEvent(QCloseEvent* event)
{
    // Only the handler closes the alert; a close asked by the window system
    // is refused.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    m_deleteFileObserver.reset();
}

QWidget* FileNotFoundWindow::contendView() const
{
    return ui->contendView;
}
QLabel* FileNotFoundWindow::iconImg() const
{
    return ui->iconImg;
}
QLabel* FileNotFoundWindow::titleLbl() const
{
    return ui->titleLbl;
}
QLabel* FileNotFoundWindow::subtitleLbl() const
{
    return ui->subtitleLbl;
}
QPushButton* FileNotFoundWindow::cancelBtn() const
{
    return ui->cancelBtn;
}
QPushButton* FileNotFoundWindow::openBtn() const
{
    return ui->openBtn;
}
QPushButton* FileNotFoundWindow::otherBtn() const
{
    return ui->otherBtn;
}

} // namespace app
