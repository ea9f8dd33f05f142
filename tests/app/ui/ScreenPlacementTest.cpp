#include "app/ui/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace app {

TEST(ScreenPlacement, AWindowStaysWhollyOnItsScreen)
{
    // A second screen to the right of a first of 1920 x 1080, its top
    // 40 pixels taken by a panel.
    const QRect area(1920, 40, 1280, 984);
    const struct
    {
        const char* what;
        std::optional<QRect> current;
        QSize size;
        QRect placed;
    } cases[] = {
        {"never placed: centred", std::nullopt, {980, 660}, {2070, 202, 980, 660}},
        {"wholly inside: kept", QRect(2000, 100, 980, 660), {980, 660}, {2000, 100, 980, 660}},
        {"partly below: centred", QRect(2000, 600, 980, 660), {980, 660}, {2070, 202, 980, 660}},
        {"on the other screen: brought over", QRect(100, 100, 980, 660), {980, 660}, {2070, 202, 980, 660}},
        {"taller than the screen: shrunk to it", QRect(2000, 40, 980, 1200), {980, 1200}, {2070, 40, 980, 984}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenPlacement::frameInside(c.current, c.size, area), c.placed) << c.what;
}

} // namespace app
