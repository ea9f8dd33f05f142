#include "platform/ui/UserNotificationCenter.h"

#include "platform/foundation/Bundle.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserNotifications, "vd.ui.notifications")

namespace platform {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
const QString kButtonAction = QStringLiteral("action");
// Let the desktop decide how long a notice stays.
constexpr int kDesktopDefaultTimeout = -1;

} // namespace

UserNotificationCenter& UserNotificationCenter::defaultUserNotificationCenter()
{
    static UserNotificationCenter center(QDBusConnection::sessionBus());
    return center;
}

UserNotificationCenter::UserNotificationCenter(const QDBusConnection& connection, const QString& serviceName,
                                               QObject* parent)
    : QObject(parent), m_connection(connection), m_serviceName(serviceName)
{
    if (!m_connection.isConnected())
        return;
    m_connection.connect(m_serviceName, kObjectPath, kInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(actionInvoked(uint, QString)));
    m_connection.connect(m_serviceName, kObjectPath, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(notificationClosed(uint, uint)));
}

UserNotificationCenter::~UserNotificationCenter() = default;

void UserNotificationCenter::deliverNotification(const UserNotification& notification)
{
    if (!m_connection.isConnected())
        return;
    QStringList actions{kDefaultAction, notification.title};
    if (!notification.actionButtonTitle.isEmpty())
        actions << kButtonAction << notification.actionButtonTitle;

    QDBusMessage call =
        QDBusMessage::createMethodCall(m_serviceName, kObjectPath, kInterface, QStringLiteral("Notify"));
    call << Bundle::mainBundle().displayName() << uint(0) << QString() << notification.title
         << notification.informativeText << actions << QVariantMap() << kDesktopDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                if (reply.isError()) {
                    qCDebug(lcUserNotifications) << "no notice shown:" << reply.error().message();
                    return;
                }
                m_delivered.insert(reply.value(), notification);
            });
}

QList<UserNotification> UserNotificationCenter::deliveredNotifications() const
{
    return m_delivered.values();
}

void UserNotificationCenter::removeDeliveredNotification(const QString& identifier)
{
    for (auto it = m_delivered.begin(); it != m_delivered.end();) {
        if (it->identifier != identifier) {
            ++it;
            continue;
        }
        m_connection.asyncCall(QDBusMessage::createMethodCall(m_serviceName, kObjectPath, kInterface,
                                                              QStringLiteral("CloseNotification"))
                               << it.key());
        it = m_delivered.erase(it);
    }
}

void UserNotificationCenter::actionInvoked(uint id, const QString& actionKey)
{
    const auto found = m_delivered.constFind(id);
    if (found == m_delivered.constEnd())
        return;
    const int type = actionKey == kButtonAction ? ActionButtonClicked : ContentsClicked;
    emit didActivateNotification(*found, type);
}

void UserNotificationCenter::notificationClosed(uint id, uint /*reason*/)
{
    m_delivered.remove(id);
}

} // namespace platform
