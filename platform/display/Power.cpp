#include "platform/display/Power.h"

#include "platform/display/XcbConnection.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>

#include <xcb/screensaver.h>

#include <map>

Q_LOGGING_CATEGORY(lcPower, "vd.display.power")

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int kCallTimeoutMs = 3000;

struct Hold
{
    bool viaService = false;
    quint32 cookie = 0; // the service's cookie
};

// The holds of this process. The X screen saver stays suspended while any
// hold made through it is open.
struct Holds
{
    std::map<Power::AssertionID, Hold> open;
    Power::AssertionID next = 1;
    int xHolds = 0;
};

Holds& holds()
{
    static Holds state;
    return state;
}

QDBusMessage screenSaverCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    call.setArguments(arguments);
    return call;
}

bool serviceInhibit(const QString& reason, quint32* cookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService).value())
        return false;
    const QString application =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QStringLiteral("Vidlark Dedudo");
    const QDBusReply<quint32> reply = bus.call(
        screenSaverCall(QStringLiteral("Inhibit"), {application, reason}), QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        qCInfo(lcPower) << "the screen saver service refused to inhibit:" << reply.error().message();
        return false;
    }
    *cookie = reply.value();
    return true;
}

void serviceUnInhibit(quint32 cookie)
{
    QDBusConnection::sessionBus().call(screenSaverCall(QStringLiteral("UnInhibit"), {cookie}),
                                       QDBus::NoBlock);
}

bool setXScreenSaverSuspended(bool suspended)
{
    xcb_connection_t* c = sharedXcbConnection();
    if (!c)
        return false;
    XcbReply<xcb_screensaver_query_version_reply_t> version(
        xcb_screensaver_query_version_reply(c, xcb_screensaver_query_version(c, 1, 1), nullptr));
    // Suspending came with version 1.1 of the extension.
    if (!version || (version->server_major_version == 1 && version->server_minor_version < 1))
        return false;
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_screensaver_suspend_checked(c, suspended ? 1 : 0)));
    return !error;
}

} // namespace

Power::AssertionID Power::preventDisplaySleep(const QString& reason)
{
    Holds& state = holds();
    Hold hold;
    if (serviceInhibit(reason, &hold.cookie)) {
        hold.viaService = true;
    } else if (state.xHolds == 0 && !setXScreenSaverSuspended(true)) {
        qCInfo(lcPower) << "no way to keep the display awake: no screen saver service and no X display";
        return 0;
    }
    if (!hold.viaService)
        ++state.xHolds;
    const AssertionID id = state.next++;
    state.open[id] = hold;
    return id;
}

void Power::releaseAssertion(AssertionID id)
{
    Holds& state = holds();
    const auto it = state.open.find(id);
    if (it == state.open.end())
        return;
    const Hold hold = it->second;
    state.open.erase(it);
    if (hold.viaService)
        serviceUnInhibit(hold.cookie);
    else if (--state.xHolds == 0)
        setXScreenSaverSuspended(false);
}

int Power::heldAssertionCount()
{
    return int(holds().open.size());
}

} // namespace platform
