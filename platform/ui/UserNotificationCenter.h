#pragma once

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

// One desktop notification as the program describes it.
struct UserNotification
{
    QString identifier; // the program's name for this kind of notice ("update")
    QString title;
    QString informativeText;
    QString actionButtonTitle; // empty: no action button
    QVariantMap userInfo;      // kept here, never sent to the desktop
};

// Desktop notifications through the freedesktop notification service
// ("org.freedesktop.Notifications") on the session bus. Without a session
// bus or a notification service, delivering does nothing and nothing is ever
// activated: the program works the same, only without notices.
//
// A click on a notice's body reports ContentsClicked, a click on its action
// button ActionButtonClicked. Delivered notices are remembered until the
// desktop reports them closed or the program removes them.
//
// Main thread only.
class UserNotificationCenter : public QObject
{
    Q_OBJECT

public:
    enum ActivationType { ContentsClicked = 1, ActionButtonClicked = 2 };

    static inline const QString kServiceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kObjectPath = QStringLiteral("/org/freedesktop/Notifications");

    // The program's center on the session bus.
    static UserNotificationCenter& defaultUserNotificationCenter();

    // `serviceName` names the notification service (tests run their own).
    explicit UserNotificationCenter(const QDBusConnection& connection,
                                    const QString& serviceName = kServiceName, QObject* parent = nullptr);
    ~UserNotificationCenter() override;

    // Shows the notice. The desktop answers asynchronously; a notice it
    // refuses is dropped with a log line.
    void deliverNotification(const UserNotification& notification);
    // The notices shown now, oldest first.
    QList<UserNotification> deliveredNotifications() const;
    // Closes every shown notice with that identifier.
    void removeDeliveredNotification(const QString& identifier);

signals:
    void didActivateNotification(const platform::UserNotification& notification, int activationType);

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    QString m_serviceName;
    QMap<uint, UserNotification> m_delivered; // by the desktop's id, ascending = oldest first
};

} // namespace platform
