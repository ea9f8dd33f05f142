#include "app/ui/PromptAlertWindow.h"

#include "ui_PromptAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPushButton>
#include <QtMath>

namespace app {

namespace {

constexpr qreal kButtonTitleInset = 24;

QColor whiteAt(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

// Sizes a button to its title, keeping its height.
void sizeToFit(QPushButton* button)
{
    const qreal width = QFontMetricsF(button->font()).horizontalAdvance(button->text()) + kButtonTitleInset;
    button->resize(qCeil(width), button->height());
}

} // namespace

std::unique_ptr<PromptAlertWindow> PromptAlertWindow::window()
{
    return std::unique_ptr<PromptAlertWindow>(new PromptAlertWindow);
}

PromptAlertWindow::PromptAlertWindow() : ui(std::make_unique<Ui::PromptAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setLayer(this, Layer{HexColors::hex("#36353D"), 4, 1, whiteAt(0.1)});

    QPixmap icon = QApplication::windowIcon().pixmap(ui->iconIV->size(), devicePixelRatio());
    if (icon.isNull())
        icon = UiImages::pixmap(QStringLiteral("AppIcon"), ui->iconIV->size(), devicePixelRatio());
    ui->iconIV->setPixmap(icon);

    const QFont font = UiFonts::named(QStringLiteral("Helvetica Neue"), 13);
    setTextColor(ui->alertLbl, whiteAt(0.6));
    const QString message =
        platform::localized("The file is saved. Find it under Edit > Open Recent Project on the main menu.");
    const TextAttributes body{
        .font = font, .foregroundColor = defaultTextcolor(ui->alertLbl), .alignment = Qt::AlignLeft};
    // The menu path keeps the font but not the message's colour, so it
    // stands out in the ordinary text colour.
    const TextAttributes menuName{.font = font, .alignment = Qt::AlignLeft};
    AttributedString styled(message, body);
    const QString menuPath = platform::localized("Edit > Open Recent Project");
    const qsizetype at = message.indexOf(menuPath);
    if (at >= 0)
        styled.setAttributes(at, menuPath.length(), menuName);
    setAttributedMessageText(styled);

    const QColor accent = HexColors::accentColor();
    QColor faintAccent = accent;
    faintAccent.setAlphaF(0.1f);
    ui->cancelBtn->setText(platform::localized("OK"));
    ui->noPromptBtn->setText(platform::localized("No prompt any more"));
    for (QPushButton* button : {ui->cancelBtn, ui->noPromptBtn})
        button->setFont(UiFonts::boldSystem(13));
    setLayer(ui->cancelBtn, Layer{accent, 4, 0, {}});
    setTextColor(ui->cancelBtn, Qt::white);
    setLayer(ui->noPromptBtn, Layer{faintAccent, 4, 1, accent});
    setTextColor(ui->noPromptBtn, accent);

    sizeToFit(ui->cancelBtn);
    ui->cancelBtn->move(width() - ui->cancelBtn->width() - 18, ui->cancelBtn->y());
    sizeToFit(ui->noPromptBtn);
    ui->noPromptBtn->move(ui->cancelBtn->x() - ui->noPromptBtn->width() - 5, ui->noPromptBtn->y());

    connect(ui->cancelBtn, &QPushButton::clicked, this, &PromptAlertWindow::cancelAction);
    connect(ui->noPromptBtn, &QPushButton::clicked, this, &PromptAlertWindow::noPromptAction);
    buildTouchBarView();
}

void PromptAlertWindow::buildTouchBarView()
{
    // Never shown in the window: the touch bar would hold it.
    m_touchBarView = new QWidget(this);
    m_touchBarView->hide();
    m_tbNoPromptBtn = new QPushButton(ui->noPromptBtn->text(), m_touchBarView);
    m_tbCancelBtn = new QPushButton(ui->cancelBtn->text(), m_touchBarView);
    auto* row = new QHBoxLayout(m_touchBarView);
    row->addWidget(m_tbNoPromptBtn);
    row->addWidget(m_tbCancelBtn);
    setLayer(m_tbNoPromptBtn, Layer{HexColors::hex("#4A4B4D"), 4, 0, {}});
    setLayer(m_tbCancelBtn, Layer{HexColors::hex("#3B99FC"), 4, 0, {}});
    for (QPushButton* button : {m_tbNoPromptBtn, m_tbCancelBtn})
        setTextColor(button, Qt::white);
    connect(m_tbCancelBtn, &QPushButton::clicked, this, &PromptAlertWindow::cancelAction);
    connect(m_tbNoPromptBtn, &QPushButton::clicked, this, &PromptAlertWindow::noPromptAction);
}

platform::TouchBar& PromptAlertWindow::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers({kTouchBarItemIdentifier});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> PromptAlertWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                  const QString& identifier)
{
    if (identifier != kTouchBarItemIdentifier)
        return nullptr;
    return std::make_unique<platform::TouchBarItem>(identifier, m_touchBarView);
}

PromptAlertWindow::~PromptAlertWindow() = default;

void PromptAlertWindow::setMessageText(const QString& text)
{
    m_messageText = text;
    ui->alertLbl->setTextFormat(Qt::PlainText);
    ui->alertLbl->setText(text);
}

void PromptAlertWindow::setAttributedMessageText(const AttributedString& text)
{
    m_attributedMessageText = text;
    ui->alertLbl->setTextFormat(Qt::RichText);
    ui->alertLbl->setText(text.toHtml(TextAttributes{.foregroundColor = whiteAt(0.87)}));
}

void PromptAlertWindow::placeOnSheetWindow()
{
    const QRectF parent = windowFrame(m_sheetWindow);
    setWindowFrame(this, QRectF(parent.center().x() - width() / 2.0, parent.y() + parent.height() - height(),
                                width(), height()));
}

void PromptAlertWindow::beginSheetModalForWindow(QWidget* parent, std::function<void(int)> completionHandler)
{
    if (!parent)
        return;
    m_sheetWindow = parent->window();
    ChildWindows::addChildWindow(m_sheetWindow, this);
    placeOnSheetWindow();
    WindowPresentation::beginSheet(m_sheetWindow, this, std::move(completionHandler));
    m_parentStyle = styleMask(m_sheetWindow);
    setStyleMask(m_sheetWindow, StyleMask{false, false, false});
}

void PromptAlertWindow::endWith(int returnCode)
{
    QWidget* parent = m_sheetWindow;
    if (!parent)
        return;
    // The parent gets back the abilities it had before the sheet, no more.
    setStyleMask(parent, m_parentStyle);
    m_sheetWindow = nullptr;
    WindowPresentation::endSheet(parent, this, returnCode);
    ChildWindows::removeChildWindow(parent, this);
}

void PromptAlertWindow::cancelAction()
{
    endWith(kOKReturnCode);
}

void PromptAlertWindow::noPromptAction()
{
    endWith(kNoPromptReturnCode);
}

void PromptAlertWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_sheetWindow)
        placeOnSheetWindow();
}

QLabel* PromptAlertWindow::iconIV() const
{
    return ui->iconIV;
}
QLabel* PromptAlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* PromptAlertWindow::cancelBtn() const
{
    return ui->cancelBtn;
}
QPushButton* PromptAlertWindow::noPromptBtn() const
{
    return ui->noPromptBtn;
}

} // namespace app
