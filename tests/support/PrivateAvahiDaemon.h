#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vdtest {

// A DNS-SD service as a browser on the test's network sees it.
struct BrowsedService
{
    QString name;
    QString type;
    QString interfaceName;
    QString address;
    quint16 port = 0;
    QMap<QString, QByteArray> txt;
};

// A service-discovery daemon (avahi-daemon) of the test's own, for tests that
// publish on the network and look at what the network sees.
//
// It serves the test's network namespace (vdtest::NetworkTest) on a veth
// pair made there, since the daemon ignores loopback, and answers on the
// system bus of the test's desktop (vd_test(... DESKTOP)), never on the
// host's. Its /run/avahi-daemon (pid file, socket) is a tmpfs in a mount
// namespace of the daemon's own, so daemons of tests on other desktops never
// meet. Publishers and browsers of the test program and of its child
// processes reach it through the desktop's bus.
//
// Started by the constructor; when it cannot run (no namespace of the test's
// own, no private bus, the daemon not installed), running() is false and
// reason() says why, for the test to skip. One per test program at a time.
class PrivateAvahiDaemon
{
public:
    PrivateAvahiDaemon();
    ~PrivateAvahiDaemon();
    PrivateAvahiDaemon(const PrivateAvahiDaemon&) = delete;
    PrivateAvahiDaemon& operator=(const PrivateAvahiDaemon&) = delete;

    bool running() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }

    // Ends the daemon, as when it stops while clients use it.
    void stop();

    // The services of `type` the daemon knows, each resolved (avahi-browse).
    QList<BrowsedService> browse(const QString& type) const;

private:
    QString start();
    bool runCommand(const QString& program, const QStringList& arguments, QString* failure) const;

    QTemporaryDir m_folder;
    QProcess m_daemon;
    bool m_linkMade = false;
    QString m_reason;
};

} // namespace vdtest
