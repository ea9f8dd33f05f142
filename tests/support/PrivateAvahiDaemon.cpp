#include "support/PrivateAvahiDaemon.h"

#include "support/NetworkNamespace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace vdtest {

namespace {

// The veth pair lives in the test's namespace, where no other test makes one.
const QString kServedLink = QStringLiteral("vd-mdns0");
const QString kPeerLink = QStringLiteral("vd-mdns1");
const QString kServedAddress = QStringLiteral("10.77.0.1/24");
const QString kRunFolder = QStringLiteral("/run/avahi-daemon");
constexpr int kStartTimeoutMs = 15000;

// The only configuration the daemon reads: the veth link, IPv4 only, and
// nothing published but what the test publishes.
QByteArray configuration()
{
    return "[server]\n"
           "host-name=vd-test\n"
           "use-ipv4=yes\n"
           "use-ipv6=no\n"
           "allow-interfaces=" + kServedLink.toUtf8() + "\n"
           "enable-dbus=yes\n"
           "[wide-area]\n"
           "enable-wide-area=no\n"
           "[publish]\n"
           "publish-hinfo=no\n"
           "publish-workstation=no\n";
}

// The desktop's system bus, or why there is none: the host's bus is not ours
// to publish on.
QString privateSystemBusProblem()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    const QString prefix = QStringLiteral("unix:path=");
    if (!address.startsWith(prefix))
        return QStringLiteral("no private system bus (the test needs a desktop of scripts/test)");
    const QString path = address.mid(prefix.size());
    if (path.startsWith(QLatin1String("/run/")) || path.startsWith(QLatin1String("/var/run/")))
        return QStringLiteral("the system bus %1 is the host's, not a test desktop's").arg(path);
    if (!QFile::exists(path))
        return QStringLiteral("the system bus %1 is not there").arg(path);
    return {};
}

// avahi-browse escapes the characters of a name outside letters and digits
// as "\ddd" (decimal) or "\c".
QString unescapedName(const QString& escaped)
{
    QByteArray name;
    const QByteArray bytes = escaped.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\\' || i + 1 == bytes.size()) {
            name += bytes[i];
            continue;
        }
        const QByteArray digits = bytes.mid(i + 1, 3);
        if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            name += char(digits.toInt());
            i += 3;
        } else {
            name += bytes[++i];
        }
    }
    return QString::fromUtf8(name);
}

// The TXT field: entries "key=value" in double quotes, separated by spaces.
QMap<QString, QByteArray> txtEntries(const QString& field)
{
    QMap<QString, QByteArray> txt;
    static const QRegularExpression entry(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    for (auto match = entry.globalMatch(field); match.hasNext();) {
        QString text = match.next().captured(1);
        text.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        txt.insert(text.left(equals < 0 ? text.size() : equals), equals < 0 ? QByteArray() : text.mid(equals + 1).toUtf8());
    }
    return txt;
}

} // namespace

PrivateAvahiDaemon::PrivateAvahiDaemon()
{
    m_reason = start();
}

PrivateAvahiDaemon::~PrivateAvahiDaemon()
{
    stop();
    if (m_linkMade)
        runCommand(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("delete"), kServedLink}, nullptr);
}

QString PrivateAvahiDaemon::start()
{
    if (const QString problem = ownNetworkNamespaceUnavailable(); !problem.isEmpty())
        return QStringLiteral("no network namespace of its own: ") + problem;
    if (const QString problem = privateSystemBusProblem(); !problem.isEmpty())
        return problem;
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("avahi-daemon"), {QStringLiteral("/usr/sbin")});
    if (daemon.isEmpty())
        return QStringLiteral("avahi-daemon is not installed (scripts/setup installs it)");
    if (!m_folder.isValid())
        return QStringLiteral("cannot make a temporary folder: ") + m_folder.errorString();

    QString failure;
    m_linkMade = runCommand(QStringLiteral("ip"),
                            {QStringLiteral("link"), QStringLiteral("add"), kServedLink, QStringLiteral("type"),
                             QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), kPeerLink},
                            &failure);
    if (!m_linkMade ||
        !runCommand(QStringLiteral("ip"), {QStringLiteral("address"), QStringLiteral("add"), kServedAddress,
                                           QStringLiteral("dev"), kServedLink}, &failure) ||
        !runCommand(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), kPeerLink, QStringLiteral("up")},
                    &failure) ||
        !runCommand(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), kServedLink, QStringLiteral("up")},
                    &failure))
        return failure;

    const QString configurationFile = m_folder.filePath(QStringLiteral("avahi-daemon.conf"));
    QFile file(configurationFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration()) < 0)
        return QStringLiteral("cannot write %1: %2").arg(configurationFile, file.errorString());
    file.close();

    // The daemon's run folder must exist to be mounted over; made empty on
    // the host, it holds nothing there.
    if (!QDir().mkpath(kRunFolder))
        return QStringLiteral("cannot make %1").arg(kRunFolder);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start(QStringLiteral("unshare"),
                   {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                    QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=1m,mode=0755 tmpfs \"$1\" && shift && exec \"$@\""),
                    QStringLiteral("sh"), kRunFolder, daemon, QStringLiteral("--file"), configurationFile,
                    QStringLiteral("--no-drop-root"), QStringLiteral("--no-chroot"), QStringLiteral("--no-rlimits"),
                    QStringLiteral("--no-proc-title")});
    QByteArray log;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!log.contains("Server startup complete")) {
        if (m_daemon.state() == QProcess::NotRunning || deadline.hasExpired() ||
            (!m_daemon.waitForReadyRead(int(deadline.remainingTime())) && m_daemon.state() == QProcess::NotRunning))
            return QStringLiteral("avahi-daemon did not start:\n") + QString::fromLocal8Bit(log + m_daemon.readAll());
        log += m_daemon.readAll();
    }
    return {};
}

void PrivateAvahiDaemon::stop()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QList<BrowsedService> PrivateAvahiDaemon::browse(const QString& type) const
{
    QProcess browser;
    browser.start(QStringLiteral("avahi-browse"),
                  {QStringLiteral("--resolve"), QStringLiteral("--parsable"), QStringLiteral("--terminate"),
                   QStringLiteral("--no-db-lookup"), type});
    browser.waitForFinished(15000);
    QList<BrowsedService> services;
    for (const QByteArray& line : browser.readAllStandardOutput().split('\n')) {
        // =;interface;protocol;name;type;domain;host;address;port;txt
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(';'));
        if (fields.size() < 10 || fields[0] != QLatin1String("="))
            continue;
        services.append({unescapedName(fields[3]), fields[4], fields[1], fields[7], quint16(fields[8].toUInt()),
                         txtEntries(fields.mid(9).join(QLatin1Char(';')))});
    }
    return services;
}

bool PrivateAvahiDaemon::runCommand(const QString& program, const QStringList& arguments, QString* failure) const
{
    QProcess command;
    command.setProcessChannelMode(QProcess::MergedChannels);
    command.start(program, arguments);
    if (command.waitForFinished(10000) && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0)
        return true;
    if (failure)
        *failure = QStringLiteral("%1 %2 failed: %3%4")
                       .arg(program, arguments.join(QLatin1Char(' ')), command.errorString(),
                            QString::fromLocal8Bit(command.readAll()));
    return false;
}

} // namespace vdtest
