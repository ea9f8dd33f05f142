#include "ReceiverFixture.h"

#include "app/airplay/HexBytes.h"
#include "app/airplay/ReceiverAdvertisement.h"
#include "app/airplay/ReceiverInformation.h"
#include "platform/foundation/PropertyList.h"

#include "support/PrivateAvahiDaemon.h"

namespace {

using app::ReceiverAdvertisement;

const QByteArray kKey = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const QByteArray kAddress = QByteArray::fromHex("001c42abcdef");

TEST(ReceiverAdvertisement, TxtSetsCarryTheKeyAndTheAddress)
{
    const ReceiverAdvertisement::TxtRecord raop = ReceiverAdvertisement::raopTxtRecord(kKey);
    EXPECT_EQ(raop.size(), 18);
    EXPECT_EQ(raop.value("pk"), "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    EXPECT_EQ(raop.value("am"), "AppleTV3,2");
    EXPECT_EQ(raop.value("et"), "0,3,5");
    const ReceiverAdvertisement::TxtRecord airplay = ReceiverAdvertisement::airplayTxtRecord(kKey, kAddress);
    EXPECT_EQ(airplay.size(), 9);
    EXPECT_EQ(airplay.value("pk"), raop.value("pk"));
    EXPECT_EQ(airplay.value("deviceid"), "00:1c:42:ab:cd:ef");
    EXPECT_EQ(airplay.value("features"), "0x5A7FFFF7,0x1E");
    EXPECT_EQ(ReceiverAdvertisement::airplayTxtRecord(kKey, QByteArray(6, '\0')).value("deviceid"),
              "00:00:00:00:00:00");
}

// GET /info's description, as a binary property list reads back.
TEST(ReceiverInformation, DescribesTheReceiverAndItsDisplay)
{
    platform::Error error;
    const QByteArray plist = platform::PropertyList::toData(
        app::receiverInformation(kKey, kAddress, QSizeF(1920.7, 1280.2)), platform::PropertyList::Format::Binary,
        &error);
    ASSERT_TRUE(plist.startsWith("bplist00")) << error.message().toStdString();
    const QVariantMap info = platform::PropertyList::fromData(plist).toMap();
    EXPECT_EQ(info.size(), 15);
    EXPECT_EQ(info.value("pk").toByteArray(), kKey);
    EXPECT_EQ(info.value("deviceID").toString(), "00:1C:42:AB:CD:EF");
    EXPECT_EQ(info.value("macAddress").toString(), "00:1C:42:AB:CD:EF");
    EXPECT_EQ(info.value("features").toLongLong(), 130367356919LL);
    EXPECT_EQ(info.value("statusFlags").toLongLong(), 68);
    const QVariantList formats = info.value("audioFormats").toList();
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats.at(1).toMap().value("type").toLongLong(), 101);
    EXPECT_EQ(formats.at(0).toMap().value("audioInputFormats").toLongLong(), 67108860);
    const QVariantList displays = info.value("displays").toList();
    ASSERT_EQ(displays.size(), 1);
    const QVariantMap display = displays.front().toMap();
    EXPECT_EQ(display.size(), 11);
    EXPECT_EQ(display.value("width").toLongLong(), 1920);
    EXPECT_EQ(display.value("heightPixels").toLongLong(), 1280);
    EXPECT_EQ(display.value("rotation"), QVariant(false));
    EXPECT_EQ(display.value("refreshRate").toDouble(), 12.0);
}

// What the local network sees of a started receiver: both services on its
// port with their TXT sets; stopped, neither.
class ReceiverOnPrivateDaemon : public airplaytest::ReceiverTest
{
protected:
    void prepare() override
    {
        daemon = std::make_unique<vdtest::PrivateAvahiDaemon>();
        if (!daemon->running())
            GTEST_SKIP() << daemon->reason().toStdString();
    }

    std::optional<vdtest::BrowsedService> seen(const QString& type) const
    {
        for (const vdtest::BrowsedService& service : daemon->browse(type))
            if (service.name == kName)
                return service;
        return std::nullopt;
    }

    static inline const QString kName = QStringLiteral("Receiver test (host)");
    std::unique_ptr<vdtest::PrivateAvahiDaemon> daemon;
};

TEST_F(ReceiverOnPrivateDaemon, NetworkSeesBothServicesUntilStopped)
{
    const QByteArray key = manager()->identityPublicKey();
    const struct
    {
        QString type;
        ReceiverAdvertisement::TxtRecord txt;
    } services[] = {
        {ReceiverAdvertisement::kRaopType, ReceiverAdvertisement::raopTxtRecord(key)},
        {ReceiverAdvertisement::kAirplayType,
         ReceiverAdvertisement::airplayTxtRecord(key, manager()->hardwareAddress())},
    };
    for (const auto& service : services) {
        SCOPED_TRACE(service.type.toStdString());
        std::optional<vdtest::BrowsedService> browsed;
        ASSERT_TRUE(vdtest::waitUntil([&] { return (browsed = seen(service.type)).has_value(); }, 20000));
        EXPECT_EQ(browsed->port, manager()->port());
        EXPECT_EQ(browsed->txt, service.txt);
        EXPECT_EQ(browsed->txt.value("pk"), app::hex_encode_lower(key));
    }
    manager()->stopAirServer();
    for (const auto& service : services)
        EXPECT_TRUE(vdtest::waitUntil([&] { return !seen(service.type); }, 20000)) << service.type.toStdString();
}

} // namespace
