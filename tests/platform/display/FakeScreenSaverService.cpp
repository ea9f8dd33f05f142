#include "FakeScreenSaverService.h"

#include <QDBusConnectionInterface>
#include <QMetaObject>

namespace {
const QString kConnectionName = QStringLiteral("fake-screen-saver");
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

std::unique_ptr<FakeScreenSaverService> FakeScreenSaverService::start()
{
    std::unique_ptr<FakeScreenSaverService> service(new FakeScreenSaverService);
    service->m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
    if (!service->m_bus.isConnected()) {
        QDBusConnection::disconnectFromBus(kConnectionName);
        return nullptr;
    }
    service->m_thread.start();
    service->moveToThread(&service->m_thread);
    if (!service->m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), service.get(),
                                       QDBusConnection::ExportAllSlots) ||
        !service->m_bus.registerService(kService))
        return nullptr;
    return service;
}

FakeScreenSaverService::~FakeScreenSaverService()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    m_thread.quit();
    m_thread.wait();
}

QString FakeScreenSaverService::lastReason() const
{
    std::lock_guard lock(m_mutex);
    return m_lastReason;
}

uint FakeScreenSaverService::Inhibit(const QString& application, const QString& reason)
{
    Q_UNUSED(application);
    {
        std::lock_guard lock(m_mutex);
        m_lastReason = reason;
    }
    m_cookies.insert(m_nextCookie);
    m_active = int(m_cookies.size());
    return m_nextCookie++;
}

void FakeScreenSaverService::UnInhibit(uint cookie)
{
    m_cookies.remove(cookie);
    m_active = int(m_cookies.size());
}
