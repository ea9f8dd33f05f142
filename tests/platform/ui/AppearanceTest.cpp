#include "platform/ui/Appearance.h"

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

} // namespace

} // namespace platform
