#include "platform/ui/Appearance.h"

#include "support/QtApp.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace platform {

namespace {

TEST(Appearance, PortalSchemeDecidesElseTheWindowColour)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    struct Case
    {
        std::optional<uint> scheme;
        const QPalette* palette;
        bool dark;
    };
    const Case cases[] = {
        {1, &light, true},  {0, &dark, false},  {2, &dark, false}, // 0 no preference, 2 prefer light
        {std::nullopt, &dark, true}, {std::nullopt, &light, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Appearance::isDarkScheme(c.scheme, *c.palette), c.dark)
            << (c.scheme ? int(*c.scheme) : -1) << " " << c.palette->color(QPalette::Window).name().toStdString();
}

TEST(Appearance, ApplicationPaletteChangeIsAnnounced)
{
    Appearance* appearance = Appearance::shared();
    int changes = 0;
    const QMetaObject::Connection connection =
        QObject::connect(appearance, &Appearance::changed, [&changes] { ++changes; });
    const QPalette before = QGuiApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QGuiApplication::setPalette(dark);
    QGuiApplication::setPalette(before);
    QObject::disconnect(connection);
    EXPECT_GE(changes, 2);
}

// A stand-in for the desktop portal on the session bus that announces a new
// colour scheme, as a desktop does when the user switches it.
TEST(Appearance, FollowsThePortalsColourSchemeSignal)
{
    Appearance* appearance = Appearance::shared();
    QDBusConnection portal =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("appearance-test-portal"));
    if (!portal.isConnected())
        GTEST_SKIP() << "no session bus";
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    if (!portal.registerService(service)) {
        QDBusConnection::disconnectFromBus(QStringLiteral("appearance-test-portal"));
        GTEST_SKIP() << "a desktop portal runs on this bus";
    }
    const auto announce = [&portal](const QString& key, uint scheme) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        portal.send(signal);
    };
    int changes = 0;
    const QMetaObject::Connection connection =
        QObject::connect(appearance, &Appearance::changed, [&changes] { ++changes; });
    // Qt learns the new owner of the name asynchronously; announce until heard.
    const bool heardDark = vdtest::waitUntil(
        [&] {
            announce(QStringLiteral("color-scheme"), 1);
            vdtest::spin(50);
            return appearance->isDark();
        },
        10000);
    EXPECT_TRUE(heardDark);
    EXPECT_GE(changes, 1);
    // Other settings of the group change nothing.
    announce(QStringLiteral("accent-color"), 0);
    vdtest::spin(200);
    EXPECT_TRUE(appearance->isDark());
    announce(QStringLiteral("color-scheme"), 2);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !appearance->isDark(); }, 10000));
    QObject::disconnect(connection);
    portal.unregisterService(service);
    QDBusConnection::disconnectFromBus(QStringLiteral("appearance-test-portal"));
}

} // namespace

} // namespace platform
