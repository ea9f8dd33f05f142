#include "platform/audio/SoundServer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CaptureDevice.h"

#include "support/QtApp.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>

using namespace platform::media;

namespace {

TEST(CaptureDeviceRegistry, SoundSourcesThatComeAndGoAreAnnounced)
{
    platform::audio::SoundServer& server = platform::audio::SoundServer::shared();
    if (!server.isConnected())
        GTEST_SKIP() << "needs the test sound server";
    CaptureDeviceRegistry::followSoundServer();

    // Announced on a worker thread: "+id" for a connected device, "-id" for a gone one.
    std::mutex mutex;
    QStringList heard;
    const auto listen = [&](const QString& name, const QString& sign) {
        return platform::NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [&mutex, &heard, sign](const platform::Notification& note) {
                std::lock_guard lock(mutex);
                heard.append(sign + note.userInfo.value(kCaptureDeviceUniqueIDKey).toString());
            });
    };
    const platform::ObserverToken connected =
        listen(kCaptureDeviceWasConnectedNotification, QStringLiteral("+"));
    const platform::ObserverToken gone =
        listen(kCaptureDeviceWasDisconnectedNotification, QStringLiteral("-"));
    // Other test programs may add sources of their own meanwhile.
    const QString source = QStringLiteral("vd_registry_follow_source");
    const auto heardOfSource = [&] {
        std::lock_guard lock(mutex);
        return heard.filter(source);
    };

    const uint32_t module =
        server.loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=") + source);
    ASSERT_NE(module, platform::audio::kInvalidIndex);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !heardOfSource().isEmpty(); }, 3000));
    EXPECT_EQ(heardOfSource(), QStringList{QLatin1Char('+') + source});
    server.unloadModule(module);
    EXPECT_TRUE(vdtest::waitUntil([&] { return heardOfSource().size() == 2; }, 3000));
    EXPECT_EQ(heardOfSource(), (QStringList{QLatin1Char('+') + source, QLatin1Char('-') + source}));
}

} // namespace
