// The home controller's side of the AirPlay receiver: the receiver runs
// while the user allows receiving AirPlay, and the device lists follow the
// senders that come and go.

#include "app/home/ViewController.h"

#include "app/airplay/OMAirplayManager.h"
#include "app/home/ViewControllerLogging.h"
#include "app/settings/GeneralSettings.h"
#include "platform/foundation/Bundle.h"

#include <QSysInfo>

namespace app {

namespace {

// The picture senders are offered.
const QSizeF kAirplayVideoSize(1920, 1280);

} // namespace

void ViewController::startAirplay()
{
    OMAirplayManager::manager()->setDelegate(this);
    QPointer<ViewController> self(this);
    m_airplaySwitchObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        GeneralSettings::kAirPlayReceiverEnabledDidChangeNotification, nullptr,
        [self](const platform::Notification& notification) {
            if (self)
                self->airplayReceiverSwitched(
                    notification.userInfo.value(GeneralSettings::kAirPlayReceiverEnabledKey).toBool());
        });
    if (GeneralSettings::defaults().airPlayReceiverEnabled())
        airplayReceiverSwitched(true);
}

void ViewController::airplayReceiverSwitched(bool enabled)
{
    OMAirplayManager* manager = OMAirplayManager::manager();
    if (!enabled) {
        manager->stopAirServer();
        m_didStartAirplay = false;
        qCInfo(lcViewController) << "The AirPlay receiver is off";
        return;
    }
    // The application's name and the computer's, as senders list receivers.
    const QString name = QStringLiteral("%1 (%2)").arg(
        platform::Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString(),
        QSysInfo::machineHostName());
    m_didStartAirplay = manager->startAirPlayForSize(kAirplayVideoSize, name);
    if (!m_didStartAirplay)
        qCWarning(lcViewController) << "The AirPlay receiver could not start";
}

void ViewController::managerDidConnectToClient(OMAirplayManager*, AirDevice*, DeviceControl*)
{
    devicesChanged();
}

void ViewController::managerDidDisconnectToClient(OMAirplayManager* manager, AirDevice*,
                                                  const std::optional<platform::Error>&)
{
    qCInfo(lcViewController) << "An AirPlay sender left;" << manager->connectClients().size() << "remain";
    devicesChanged();
}

} // namespace app
