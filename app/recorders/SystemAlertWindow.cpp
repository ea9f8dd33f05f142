#include "app/recorders/SystemAlertWindow.h"

#include "ui_SystemAlertWindow.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AudioRoutingDevices.h"
#include "app/ui/AlertButtons.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowDragArea.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"

#include <QPointer>
#include <QResizeEvent>

#include <atomic>

namespace app {

namespace {

std::atomic<bool> g_canPopWindow{false};

QPointer<SystemAlertWindow>& sharedSystemAlert()
{
    static QPointer<SystemAlertWindow> alert;
    return alert;
}

// Room around the measured message.
constexpr qreal kSystemAlertTextPadding = 4;

} // namespace

SystemAlertWindow* SystemAlertWindow::window()
{
    if (!sharedSystemAlert())
        sharedSystemAlert() = new SystemAlertWindow;
    return sharedSystemAlert();
}

void SystemAlertWindow::setCanPopWindow(bool canPop)
{
    g_canPopWindow.store(canPop);
}

bool SystemAlertWindow::canPopWindow()
{
    return g_canPopWindow.load();
}

const QStringList& SystemAlertWindow::knownDriverNames()
{
    static const QStringList names =
        AudioRoutingDevices::kVirtualDeviceNames +
        QStringList{QStringLiteral("BlackHole 2ch"), QStringLiteral("BlackHole 16ch"),
                    QStringLiteral("Soundflower (64ch)"), QStringLiteral("Soundflower (2ch)")};
    return names;
}

bool SystemAlertWindow::hasKnownDriver(const QStringList& deviceNames)
{
    for (const QString& name : deviceNames) {
        if (knownDriverNames().contains(name, Qt::CaseSensitive))
            return true;
    }
    return false;
}

SystemAlertWindow::SystemAlertWindow() : ui(std::make_unique<Ui::SystemAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setLayer(ui->contentView, Layer{HexColors::hex("#29272E"), 8, 0, {}});
    WindowDragArea::install(ui->contentView);
    setWindowLevel(this, kMainMenuWindowLevel);

    QStringList deviceNames;
    for (const AudioCaptureDevice& device : AudioCaptureDevice::devices())
        deviceNames.append(device.localizedName);
    const bool update = hasKnownDriver(deviceNames);

    AlertButtons::styleConfirmAndCancel(ui->installBtn,
                                        platform::localized(update ? "Update Now" : "Fix Now"), ui->cancelBtn,
                                        platform::localized("Cancel"));
    AlertButtons::styleCloseButton(ui->closeBtn);

    ui->alertLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(ui->alertLbl, text);

    // The layout's distances, kept as the alert grows with its message.
    const QRect bounds = rect();
    const QRect label = ui->alertLbl->geometry();
    m_labelMargins =
        QMargins(label.left(), label.top(), bounds.right() - label.right(), bounds.bottom() - label.bottom());
    m_installOffset = bounds.bottomRight() - ui->installBtn->pos();
    m_cancelOffset = bounds.bottomRight() - ui->cancelBtn->pos();

    connect(ui->installBtn, &QPushButton::clicked, this, &SystemAlertWindow::installAction);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &SystemAlertWindow::hiddenAction);
    connect(ui->closeBtn, &QPushButton::clicked, this, &SystemAlertWindow::closeAction);

    centerWindow(this);
    setAlertString(
        platform::localized(update ? "New audio driver detected. If not updated, the sound may \nnot be "
                                     "recorded normally. Update right now?"
                                   : "No sound card detected. It will cause to sound\nrecording "
                                     "failure. Do you want to fix it?"));
}

SystemAlertWindow::~SystemAlertWindow() = default;

void SystemAlertWindow::setAlertString(const QString& text)
{
    m_alertString = text;
    const qreal labelHeight = height() - m_labelMargins.top() - m_labelMargins.bottom();
    const QSizeF measured =
        boundingSizeForText(text, ui->alertLbl->font(), QSizeF(kUnboundedLength, labelHeight));
    const QSizeF size(
        m_labelMargins.left() + m_labelMargins.right() + measured.width() + kSystemAlertTextPadding,
        m_labelMargins.top() + m_labelMargins.bottom() + measured.height() + kSystemAlertTextPadding);
    const QPointF centre = windowFrame(this).center();
    setWindowFrame(this, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
    ui->alertLbl->setText(text);
}

void SystemAlertWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect bounds = rect();
    ui->contentView->setGeometry(bounds);
    ui->alertLbl->setGeometry(bounds.marginsRemoved(m_labelMargins));
    ui->installBtn->move(bounds.bottomRight() - m_installOffset);
    ui->cancelBtn->move(bounds.bottomRight() - m_cancelOffset);
}

void SystemAlertWindow::finish(Code code)
{
    if (m_hander) {
        const Hander hander = std::move(m_hander);
        m_hander = nullptr;
        hander(code);
    }
    hidden();
}

void SystemAlertWindow::hidden()
{
    if (sharedSystemAlert() == this)
        sharedSystemAlert() = nullptr;
    close();
    deleteLater();
}

void SystemAlertWindow::installAction()
{
    finish(InstallCode);
}

void SystemAlertWindow::hiddenAction()
{
    finish(HiddenCode);
}

void SystemAlertWindow::closeAction()
{
    finish(CloseCode);
}

QLabel* SystemAlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* SystemAlertWindow::installBtn() const
{
    return ui->installBtn;
}
QPushButton* SystemAlertWindow::cancelBtn() const
{
    return ui->cancelBtn;
}
QPushButton* SystemAlertWindow::closeBtn() const
{
    return ui->closeBtn;
}

} // namespace app
