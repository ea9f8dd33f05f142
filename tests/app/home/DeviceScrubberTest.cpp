#include "HomeControllerFixture.h"

#include "app/home/DeviceScrubber.h"
#include "app/home/DeviceScrubberItemView.h"
#include "app/home/MainWindow.h"
#include "app/ui/UiFonts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace app {

namespace {

using platform::media::CaptureDeviceRegistry;

// The record popover's bar with the home controller as its delegate, as the
// application sets it up.
class DeviceScrubberTest : public PluggedDevicesTest
{
protected:
    void SetUp() override
    {
        PluggedDevicesTest::SetUp();
        if (IsSkipped())
            return;
        popover.setDelegate(controller.get());
    }

    DeviceScrubber* scrubber()
    {
        platform::TouchBarItem* item = popover.itemForIdentifier(MainWindow::kRecordDeviceItemIdentifier);
        return item ? qobject_cast<DeviceScrubber*>(item->view()) : nullptr;
    }

    // The scrubber once "Phone A" and "Pad B" are plugged and listed; null
    // when it does not list them in time.
    DeviceScrubber* scrubberWithPhoneAndPad()
    {
        DeviceScrubber* shown = scrubber();
        if (!shown)
            return nullptr;
        plug(QStringLiteral("vd-scrub-phone"), QStringLiteral("Phone A"));
        plug(QStringLiteral("vd-scrub-pad"), QStringLiteral("Pad B"));
        return vdtest::waitUntil([&] { return shown->numberOfItems() == 2; }) ? shown : nullptr;
    }

    static QStringList titles(const DeviceScrubber* shown)
    {
        QStringList list;
        for (int i = 0; i < shown->numberOfItems(); ++i) {
            const DeviceScrubberItemView* item = shown->itemAt(i);
            list.append(item->titleLbl()->text() +
                        (item->isAirplay() ? QStringLiteral(" (air)") : QString()));
        }
        return list;
    }

    platform::TouchBar popover;
};

} // namespace

// The scrubber shows the attached cabled devices in order, each with its
// name and the cable icon, and follows plugging and unplugging.
TEST_F(DeviceScrubberTest, ListsTheCabledDevicesAndReloadsWhenOneGoes)
{
    ASSERT_NE(scrubber(), nullptr);
    EXPECT_EQ(scrubber()->numberOfItems(), 0);

    DeviceScrubber* shown = scrubberWithPhoneAndPad();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(titles(shown), (QStringList{"Phone A", "Pad B"}));

    CaptureDeviceRegistry::setDeviceConnected(QStringLiteral("vd-scrub-phone"), false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return shown->numberOfItems() == 1; }));
    EXPECT_EQ(titles(shown), (QStringList{"Pad B"}));
    // The same scrubber is asked again: the bar keeps its item.
    EXPECT_EQ(scrubber(), shown);
}

// An entry is its title's width in the 15-pixel title font plus 35, and 30
// high; without a title only the 35 remain.
TEST_F(DeviceScrubberTest, AnItemIsAsWideAsItsTitleNeeds)
{
    EXPECT_EQ(DeviceScrubber::itemSize(QString()), QSizeF(35, 30));

    const QFontMetricsF metrics(UiFonts::named(QStringLiteral("Helvetica Neue"), 15));
    for (const QString& title : {QStringLiteral("iPad"), QStringLiteral("A much longer device name W")}) {
        SCOPED_TRACE(title.toStdString());
        const QSizeF size = DeviceScrubber::itemSize(title);
        EXPECT_NEAR(size.width(), metrics.horizontalAdvance(title) + 35, 1.0);
        EXPECT_EQ(size.height(), 30);
    }
    EXPECT_GT(DeviceScrubber::itemSize(QStringLiteral("WWWW")).width(),
              DeviceScrubber::itemSize(QStringLiteral("ii")).width());

    DeviceScrubber* shown = scrubber();
    ASSERT_NE(shown, nullptr);
    plug(QStringLiteral("vd-scrub-long"), QStringLiteral("A much longer device name W"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return shown->numberOfItems() == 1; }));
    const QSizeF wanted = DeviceScrubber::itemSize(QStringLiteral("A much longer device name W"));
    EXPECT_EQ(shown->itemAt(0)->size(), QSize(int(std::ceil(wanted.width())), 30));
}

// A tap on an entry selects its device and takes the iOS start road at
// once, which with a device selected shows no tip.
TEST_F(DeviceScrubberTest, ATapSelectsTheDeviceAndStarts)
{
    DeviceScrubber* shown = scrubberWithPhoneAndPad();
    ASSERT_NE(shown, nullptr);

    QTest::mouseClick(shown->itemAt(1), Qt::LeftButton);
    EXPECT_EQ(selectedName(), QStringLiteral("Pad B"));
    EXPECT_EQ(controller->alertWindow(), nullptr);

    QTest::mouseClick(shown->itemAt(0), Qt::LeftButton);
    EXPECT_EQ(selectedName(), QStringLiteral("Phone A"));
    EXPECT_EQ(controller->alertWindow(), nullptr);
}

// A tap on a device that went before the list heard of it selects nothing
// and brings the list up to date at once.
TEST_F(DeviceScrubberTest, ATapOnAGoneDeviceOnlyReloads)
{
    DeviceScrubber* shown = scrubberWithPhoneAndPad();
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown->itemAt(0), Qt::LeftButton);
    ASSERT_EQ(selectedName(), QStringLiteral("Phone A"));

    CaptureDeviceRegistry::setDeviceConnected(QStringLiteral("vd-scrub-pad"), false);
    QTest::mouseClick(shown->itemAt(1), Qt::LeftButton);
    EXPECT_EQ(selectedName(), QStringLiteral("Phone A"));
    EXPECT_EQ(titles(shown), (QStringList{"Phone A"}));
    EXPECT_EQ(controller->alertWindow(), nullptr);
    vdtest::spin(50); // the old entries are deleted later
    EXPECT_EQ(shown->numberOfItems(), 1);
}

// Only the device item is made; the popover's other identifiers get none.
TEST_F(DeviceScrubberTest, OtherIdentifiersGiveNoItem)
{
    for (const QString& identifier :
         {QStringLiteral("com.vidlark.record"), QStringLiteral("com.vidlark.operate"),
          QStringLiteral("com.vidlark.record.device.more"), QString()}) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(popover.itemForIdentifier(identifier), nullptr);
    }
    EXPECT_EQ(controller->scrubber(), nullptr);
}

} // namespace app
