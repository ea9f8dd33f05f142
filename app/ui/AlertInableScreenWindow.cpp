#include "app/ui/AlertInableScreenWindow.h"

#include "ui_AlertInableScreenWindow.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/PrivacySettings.h"

#include <QCloseEvent>

namespace app {

namespace {

constexpr qreal kWidth = 500;

QColor whiteAt(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

std::optional<std::array<bool, 3>> AlertInableScreenWindow::missingRowsFor(qint64 privatyType)
{
    // Screen, camera, microphone; true where the permission is missing.
    switch (privatyType) {
    case 0:
        return std::array{true, true, false};
    case 1:
        return std::array{true, false, false};
    case 2:
    case 5:
        return std::array{false, false, true};
    case 3:
        return std::array{true, true, true};
    case 4:
        return std::array{true, false, true};
    default:
        return std::nullopt;
    }
}

QRectF AlertInableScreenWindow::frameForAnchor(const QRectF& anchor, bool isAudio)
{
    const qreal height = isAudio ? 227 : 300;
    const qreal x = anchor.center().x() - kWidth / 2;
    const qreal y = anchor.y() - height > 90 ? anchor.y() - height : anchor.y() + 50;
    return QRectF(x, y, kWidth, height);
}

std::unique_ptr<AlertInableScreenWindow> AlertInableScreenWindow::window()
{
    return std::unique_ptr<AlertInableScreenWindow>(new AlertInableScreenWindow);
}

AlertInableScreenWindow::AlertInableScreenWindow() : ui(std::make_unique<Ui::AlertInableScreenWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(platform::localized("Permission Setting"));
    const QColor background = HexColors::hex("#36353D");
    setLayer(this, Layer{background, 0, 0, {}});

    const QColor accent = HexColors::accentColor();
    setLayer(ui->bottomBtn, Layer{accent, 4, 0, {}});
    ui->bottomBtn->setText(platform::localized("Confirm"));
    ui->bottomBtn->setFont(UiFonts::boldSystem(14));
    setTextColor(ui->bottomBtn, Qt::white);
    ui->bottomBtn->setCursor(Qt::PointingHandCursor);

    ui->mainTitle->setText(platform::localized(
        "If you cannot record normally, please confirm whether the following permissions are enabled:"));
    ui->mainTitle->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    setTextColor(ui->mainTitle, whiteAt(0.87));
    ui->audioTitle->setText(platform::localized("Microphone:"));
    ui->videoTitle->setText(platform::localized("Camera:"));
    ui->screenTitle->setText(platform::localized("Dedudo Recording:"));

    const QPixmap granted =
        UiImages::pixmap(QStringLiteral("permission_granted"), QSize(20, 20), devicePixelRatio());
    for (const Row row : {ScreenRow, CameraRow, MicrophoneRow}) {
        rowTitle(row)->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
        setTextColor(rowTitle(row), whiteAt(0.87));
        QPushButton* button = setButton(row);
        button->setText(platform::localized("Go to Authorize"));
        button->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
        button->setCursor(Qt::PointingHandCursor);
        setLayer(button, Layer{});
        setTextColor(button, accent);
        setLayer(line(row), Layer{accent, 0, 0, {}});
        okMark(row)->setPixmap(granted);
        connect(button, &QPushButton::clicked, this,
                [this, button] { gotoSetting(button->property("tag").toInt()); });
    }
    connect(ui->bottomBtn, &QPushButton::clicked, this, &AlertInableScreenWindow::sureBtnClick);
    setIsAudio(false);
}

AlertInableScreenWindow::~AlertInableScreenWindow() = default;

void AlertInableScreenWindow::setIsAudio(bool isAudio)
{
    m_isAudio = isAudio;
    ui->contentView->setFixedHeight(isAudio ? 210 : 282);
}

int AlertInableScreenWindow::contentHeight() const
{
    return ui->contentView->height();
}

void AlertInableScreenWindow::showForView(QWidget* view)
{
    show();
    const QRectF frame = frameForAnchor(viewRectInScreen(view), m_isAudio);
    setFixedSize(frame.size().toSize());
    setWindowFrame(this, frame);
}

void AlertInableScreenWindow::setPrivatyType(qint64 privatyType)
{
    m_privatyType = privatyType;
    if (const auto missing = missingRowsFor(privatyType)) {
        for (const Row row : {ScreenRow, CameraRow, MicrophoneRow})
            setRowMissing(row, (*missing)[row]);
    }
    setRowShown(ScreenRow, !m_isAudio);
    setRowShown(CameraRow, !m_isAudio);
}

void AlertInableScreenWindow::setRowMissing(Row row, bool missing)
{
    setButton(row)->setVisible(missing);
    line(row)->setVisible(missing);
    okMark(row)->setVisible(!missing);
}

void AlertInableScreenWindow::setRowShown(Row row, bool shown)
{
    QWidget* rows[] = {ui->screenRow, ui->videoRow, ui->audioRow};
    if (shown) {
        // Showing brings back the title; the button, line and mark keep what
        // the type set.
        rows[row]->show();
        rowTitle(row)->show();
        return;
    }
    for (QWidget* part : {static_cast<QWidget*>(rowTitle(row)), static_cast<QWidget*>(setButton(row)),
                          line(row), static_cast<QWidget*>(okMark(row))})
        part->hide();
    rows[row]->hide();
}

void AlertInableScreenWindow::setHandle(std::function<void(bool)> handle)
{
    m_handle = std::move(handle);
}

void AlertInableScreenWindow::report(bool done)
{
    if (m_handle) {
        const auto handle = m_handle;
        handle(done);
    }
}

void AlertInableScreenWindow::gotoSetting(int tag)
{
    report(false);
    const platform::PrivacyPane pane = tag == 0   ? platform::PrivacyPane::Microphone
                                       : tag == 2 ? platform::PrivacyPane::ScreenCapture
                                                  : platform::PrivacyPane::Camera;
    platform::openPrivacySettings(pane);
}

void AlertInableScreenWindow::sureBtnClick()
{
    report(true);
    hide();
}

void AlertInableScreenWindow::closeWindow()
{
    report(true);
    hide();
}

void AlertInableScreenWindow::closeEvent(QCloseEvent* event)
{
    // The window is only ever hidden, so that its owner can show it again.
    event->ignore();
    closeWindow();
}

QLabel* AlertInableScreenWindow::mainTitle() const
{
    return ui->mainTitle;
}
QPushButton* AlertInableScreenWindow::bottomBtn() const
{
    return ui->bottomBtn;
}

QPushButton* AlertInableScreenWindow::setButton(Row row) const
{
    QPushButton* buttons[] = {ui->screenSetBtn, ui->videoSetBtn, ui->audioSetBtn};
    return buttons[row];
}

QWidget* AlertInableScreenWindow::line(Row row) const
{
    QWidget* lines[] = {ui->screenLine, ui->videoLine, ui->audioLine};
    return lines[row];
}

QLabel* AlertInableScreenWindow::okMark(Row row) const
{
    QLabel* marks[] = {ui->screenOkBtn, ui->videoOkBtn, ui->audioOkBtn};
    return marks[row];
}

QLabel* AlertInableScreenWindow::rowTitle(Row row) const
{
    QLabel* titles[] = {ui->screenTitle, ui->videoTitle, ui->audioTitle};
    return titles[row];
}

} // namespace app
