// The home controller's list of cabled iOS devices (the capture layer's
// muxed devices) and the views that show it: the card's pop-up, the main
// menu's iOS submenu, the status item, the green dot and the touch bar's
// scrubber. Every entry carries
// the unique id of the device it names, never an index.

#include "app/home/ViewController.h"

#include "app/home/DeviceScrubber.h"
#include "app/home/MainWindow.h"
#include "app/home/SNStatusBar.h"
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

} // namespace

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
    const auto refresh = [self](const platform::Notification&) {
        platform::Dispatch::async([self] {
            if (self)
                self->refreshDevices();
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

void ViewController::setIOSDevices(const QList<CaptureDevices::Device>& devices)
{
    m_iOSDevices = devices;
    setIOSDevice(m_iOSDevice ? m_iOSDevice : CaptureDevices::defaultDeviceWithMediaType(MediaType::Muxed));
    if (m_deviceStatusView)
        m_deviceStatusView->setVisible(!m_iOSDevices.isEmpty() && enableiOSRecorder());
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
    } else {
        // The one chosen has gone: the default muxed device, else the first.
        const CaptureDevices::Device fallback = CaptureDevices::defaultDeviceWithMediaType(MediaType::Muxed);
        m_iOSDevice = attached(fallback) ? fallback : m_iOSDevices.value(0);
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
        QAction* choice = m_deviceMenu->addAction(device->localizedName());
        choice->setData(id);
        choice->setCheckable(true);
        choice->setChecked(sameDevice(device, m_iOSDevice));
        // Choosing in the pop-up only selects.
        connect(choice, &QAction::triggered, this, [this, id] {
            hiddenSubViews();
            if (const CaptureDevices::Device chosen = deviceForEntry(id))
                setIOSDevice(chosen);
        });

        QAction* start = m_iOSSubmenu->addAction(QStringLiteral("[USB]") + device->localizedName());
        start->setData(id);
        // The main menu's entry selects and starts.
        connect(start, &QAction::triggered, this, [this, id] {
            if (const CaptureDevices::Device chosen = deviceForEntry(id)) {
                setIOSDevice(chosen);
                iOSRecod();
            }
        });
    }
    m_ui->iOSDeviceBtn->setText(m_iOSDevice ? m_iOSDevice->localizedName() : platform::localized("iOS Devices"));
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
    // Cabled devices come first; AirPlay senders would follow, and this build
    // receives none.
    QList<DeviceScrubber::Entry> entries;
    for (const CaptureDevices::Device& device : std::as_const(m_iOSDevices))
        entries.append({device->localizedName(), false});
    m_scrubber->reloadWithEntries(entries);
}

void ViewController::scrubberSelected(int index)
{
    if (index < 0 || index >= m_iOSDevices.size())
        return;
    // A tapped entry starts at once, unlike a pop-up choice.
    if (const CaptureDevices::Device chosen = deviceForEntry(m_iOSDevices.at(index)->uniqueID())) {
        setIOSDevice(chosen);
        iOSRecod();
    }
}

} // namespace app
