#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QThread>

#include <atomic>
#include <memory>

// A stand-in for the desktop's org.freedesktop.ScreenSaver service on the
// session bus, answering from a thread of its own so that blocking calls from
// the main thread get their reply.
class FakeScreenSaverService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Null when there is no session bus or the name is taken.
    static std::unique_ptr<FakeScreenSaverService> start();
    ~FakeScreenSaverService() override;

    int activeInhibitions() const { return m_active.load(); }
    QString lastReason() const;

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);

private:
    FakeScreenSaverService() = default;

    QThread m_thread;
    QDBusConnection m_bus{QString()};
    std::atomic<int> m_active{0};
    QSet<uint> m_cookies; // touched on m_thread only
    uint m_nextCookie = 100;
    mutable std::mutex m_mutex;
    QString m_lastReason;
};
