// The home controller's list of iOS devices: the cabled ones (the capture
// layer's muxed devices) first, then the AirPlay receiver's senders, and
// the views that show it: the card's pop-up, the main menu's iOS submenu,
// the status item, the green dot and the touch bar's scrubber. One of them
// at most is selected: a cabled device (iOSDevice) or a sender (airDevice).
// A cabled entry carries the unique id of the device it names, a sender's
// the sender itself (weakly), never an index.

#include "app/home/ViewController.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/home/DeviceScrubber.h"
#include "app/home/MainWindow.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewControllerLogging.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/media/CaptureDevice.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "ui_ViewController.h"

namespace app {

namespace {

using platform::media::MediaType;

bool sameDevice(const CaptureDevices::Device& a, const CaptureDevices::Device& b)
{
    return a && b && a->uniqueID() == b->uniqueID();
}

// A sender's entry in the lists; its name is what its SETUP gave.
QString senderTitle(const std::shared_ptr<AirDevice>& sender)
{
    return sender->name();
}

} // namespace

QList<std::shared_ptr<AirDevice>> ViewController::airplaySenders()
{
    return OMAirplayManager::manager()->connectClients();
}

QList<CaptureDevices::Device> ViewController::alliOSDevices()
{
    QList<CaptureDevices::Device> attached = CaptureDevices::devicesWithMediaType(MediaType::Muxed);
    attached.removeIf([](const CaptureDevices::Device& device) { return !device->isConnected(); });
    return attached;
}

void ViewController::registerDeviceNotifications()
{
    m_deviceObservers.clear();
    QPointer<ViewController> self(this);
    // Posted on the capture layer's queues.
    const auto refresh = [self](const platform::Notification&) {
        platform::Dispatch::async([self] {
            if (self)
                self->devicesChanged();
        });
    };
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name : {platform::media::kCaptureDeviceWasConnectedNotification,
                                platform::media::kCaptureDeviceWasDisconnectedNotification})
        m_deviceObservers.push_back(center.addObserverForName(name, nullptr, refresh));
}

void ViewController::refreshDevices()
{
    setIOSDevices(alliOSDevices());
    applyControls();
}

void ViewController::devicesChanged()
{
    if (!m_deviceListsRefresh.isActive())
        m_deviceListsRefresh.start();
}

void ViewController::refreshDeviceLists()
{
    setIOSDevices(alliOSDevices());
    setRecodeType(m_recodeType);
    if (m_iOSSubmenu) {
        QStringList entries;
        for (const QAction* entry : m_iOSSubmenu->actions())
            entries.append(entry->text());
        qCInfo(lcViewController).noquote() << "The iOS submenu lists:" << entries.join(QStringLiteral(" | "));
    }
    emit airplaySendersChanged();
}

void ViewController::setIOSDevices(const QList<CaptureDevices::Device>& devices)
{
    m_iOSDevices = devices;
    const QList<std::shared_ptr<AirDevice>> senders = airplaySenders();
    if (const std::shared_ptr<AirDevice> sender = airDevice(); sender && !senders.contains(sender))
        m_airDevice.reset();
    if (m_iOSDevice)
        setIOSDevice(m_iOSDevice);
    else if (m_iOSDevices.isEmpty() || airDevice())
        setIOSDevice(nullptr);
    else
        setIOSDevice(CaptureDevices::defaultDeviceWithMediaType(MediaType::Muxed));
    if (m_deviceStatusView)
        m_deviceStatusView->setVisible(airDevice() || (!m_iOSDevices.isEmpty() && enableiOSRecorder()));
    SNStatusBar::statusBar()->setIOSDevices(m_iOSDevices);
    reloadScrubber();
}

void ViewController::setIOSDevice(const CaptureDevices::Device& device)
{
    const auto attached = [this](const CaptureDevices::Device& candidate) {
        return std::any_of(m_iOSDevices.begin(), m_iOSDevices.end(),
                           [&](const CaptureDevices::Device& d) { return sameDevice(d, candidate); });
    };
    if (attached(device)) {
        m_iOSDevice = device;
    } else if (!m_iOSDevices.isEmpty() && !airDevice()) {
        // The one chosen has gone: the default muxed device, else the first.
        const CaptureDevices::Device fallback = CaptureDevices::defaultDeviceWithMediaType(MediaType::Muxed);
        m_iOSDevice = attached(fallback) ? fallback : m_iOSDevices.value(0);
    } else {
        m_iOSDevice = nullptr;
        // Only senders there and none chosen: the first.
        const QList<std::shared_ptr<AirDevice>> senders = airplaySenders();
        if (m_iOSDevices.isEmpty() && !senders.isEmpty() && !airDevice())
            m_airDevice = senders.constFirst();
    }
    rebuildDeviceMenus();
}

CaptureDevices::Device ViewController::deviceForEntry(const QString& uniqueID)
{
    for (const CaptureDevices::Device& device : m_iOSDevices) {
        if (device->uniqueID() == uniqueID && device->isConnected())
            return device;
    }
    refreshDevices();
    return nullptr;
}

bool ViewController::selectDeviceAtIndex(qsizetype index)
{
    if (index >= 0 && index < m_iOSDevices.size())
        return selectCabledDevice(m_iOSDevices.at(index)->uniqueID());
    return selectSender(airplaySenders().value(index - m_iOSDevices.size()));
}

bool ViewController::selectCabledDevice(const QString& uniqueID)
{
    const CaptureDevices::Device chosen = deviceForEntry(uniqueID);
    if (!chosen)
        return false;
    m_airDevice.reset();
    setIOSDevice(chosen);
    return true;
}

bool ViewController::selectSender(const std::shared_ptr<AirDevice>& sender)
{
    if (!sender || !airplaySenders().contains(sender)) {
        refreshDevices();
        return false;
    }
    m_airDevice = sender;
    setIOSDevice(nullptr);
    return true;
}

void ViewController::rebuildDeviceMenus()
{
    if (!m_view)
        return;
    // The entries go later: this may run from one of them being triggered.
    for (QMenu* menu : {m_deviceMenu.data(), m_iOSSubmenu.data()}) {
        for (QAction* entry : menu->actions()) {
            menu->removeAction(entry);
            entry->deleteLater();
        }
    }
    for (const CaptureDevices::Device& device : m_iOSDevices) {
        const QString id = device->uniqueID();
        // The pop-up shows how each device is reached: by cable or over AirPlay.
        QAction* choice = m_deviceMenu->addAction(UiImages::icon(QStringLiteral("home_ic_usb")), device->localizedName());
        choice->setData(id);
        choice->setCheckable(true);
        choice->setChecked(sameDevice(device, m_iOSDevice));
        // Choosing in the pop-up only selects.
        connect(choice, &QAction::triggered, this, [this, id] {
            hiddenSubViews();
            selectCabledDevice(id);
        });

        QAction* start = m_iOSSubmenu->addAction(QStringLiteral("[USB]") + device->localizedName());
        start->setData(id);
        // The main menu's entry selects and starts.
        connect(start, &QAction::triggered, this, [this, id] {
            if (selectCabledDevice(id))
                iOSRecod();
        });
    }
    const std::shared_ptr<AirDevice> selectedSender = airDevice();
    for (const std::shared_ptr<AirDevice>& sender : airplaySenders()) {
        // An entry whose sender has left rebuilds the lists and does nothing.
        const std::weak_ptr<AirDevice> entry = sender;
        QAction* choice = m_deviceMenu->addAction(UiImages::icon(QStringLiteral("home_ic_airplay")), senderTitle(sender));
        choice->setCheckable(true);
        choice->setChecked(sender == selectedSender);
        connect(choice, &QAction::triggered, this, [this, entry] {
            hiddenSubViews();
            selectSender(entry.lock());
        });
        QAction* start = m_iOSSubmenu->addAction(QStringLiteral("[WiFi]") + senderTitle(sender));
        connect(start, &QAction::triggered, this, [this, entry] {
            if (selectSender(entry.lock()))
                iOSRecod();
        });
    }
    QString title = platform::localized("iOS Devices");
    if (m_iOSDevice)
        title = m_iOSDevice->localizedName();
    else if (selectedSender)
        title = senderTitle(selectedSender);
    m_ui->iOSDeviceBtn->setText(title);
}

std::unique_ptr<platform::TouchBarItem> ViewController::makeItemForIdentifier(platform::TouchBar&,
                                                                              const QString& identifier)
{
    if (identifier != MainWindow::kRecordDeviceItemIdentifier)
        return nullptr;
    m_scrubber = std::make_unique<DeviceScrubber>();
    connect(m_scrubber.get(), &DeviceScrubber::didSelectItemAtIndex, this, &ViewController::scrubberSelected);
    reloadScrubber();
    return std::make_unique<platform::TouchBarItem>(identifier, m_scrubber.get());
}

void ViewController::reloadScrubber()
{
    if (!m_scrubber)
        return;
    QList<DeviceScrubber::Entry> entries;
    for (const CaptureDevices::Device& device : std::as_const(m_iOSDevices))
        entries.append({device->localizedName(), false});
    for (const std::shared_ptr<AirDevice>& sender : airplaySenders())
        entries.append({senderTitle(sender), true});
    m_scrubber->reloadWithEntries(entries);
}

void ViewController::scrubberSelected(int index)
{
    // A tapped entry starts at once, unlike a pop-up choice.
    if (selectDeviceAtIndex(index))
        iOSRecod();
}

} // namespace app
