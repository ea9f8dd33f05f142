#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceInput.h"
#include "platform/media/VideoDataOutput.h"

#include "support/QtApp.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace platform::media;

namespace {

// A muxed test device (a phone on a cable) in portrait, running in a session
// whose picture-size announcements are collected.
class TurnedDevice : public ::testing::Test
{
protected:
    static constexpr QSize kPortrait{120, 260};

    void SetUp() override
    {
        device = CaptureDeviceRegistry::makeTestDevice(kID, QStringLiteral("Test Phone"), MediaType::Muxed,
                                                       kPortrait, 15);
        CaptureDeviceRegistry::addDevice(device);
        input = DeviceInput::create(device);
        session->addInput(input);
        pictures->setSampleHandler([this](const VideoSample& sample, const CaptureConnection&) {
            std::lock_guard lock(mutex);
            lastPicture = sample.buffer ? sample.buffer->size() : QSize();
            ++pictureCount;
        });
        session->addOutput(pictures);
        session->setRuntimeErrorHandler([this](const platform::Error& error) {
            std::lock_guard lock(mutex);
            errors.append(error);
        });
    }
    void TearDown() override
    {
        session->stopRunning();
        CaptureDeviceRegistry::removeDevice(kID);
    }

    QList<QSize> announced()
    {
        std::lock_guard lock(mutex);
        return sizes;
    }
    QSize lastPictureSize()
    {
        std::lock_guard lock(mutex);
        return lastPicture;
    }
    int picturesSeen()
    {
        std::lock_guard lock(mutex);
        return pictureCount;
    }
    QList<platform::Error> reported()
    {
        std::lock_guard lock(mutex);
        return errors;
    }

    static inline const QString kID = QStringLiteral("vd-test-turned-phone");
    CaptureDevicePtr device;
    std::shared_ptr<DeviceInput> input;
    CaptureSessionPtr session = CaptureSession::create();
    VideoDataOutputPtr pictures = std::make_shared<VideoDataOutput>();
    std::mutex mutex;
    QList<QSize> sizes;
    QList<platform::Error> errors;
    QSize lastPicture;
    int pictureCount = 0;
    const platform::ObserverToken listening =
        platform::NotificationCenter::defaultCenter().addObserverForName(
            kCaptureInputPortFormatDescriptionDidChangeNotification, nullptr,
            [this](const platform::Notification& note) {
                if (note.object != input.get())
                    return;
                EXPECT_EQ(note.userInfo.value(kCaptureDeviceUniqueIDKey).toString(), kID);
                std::lock_guard lock(mutex);
                sizes.append(QSize(note.userInfo.value(kCaptureInputPictureWidthKey).toInt(),
                                   note.userInfo.value(kCaptureInputPictureHeightKey).toInt()));
            });
};

TEST_F(TurnedDevice, TheFirstPictureAndEveryTurnAreAnnouncedOnceWithTheDeliveredSize)
{
    EXPECT_TRUE(input->deliveredPictureSize().isEmpty());
    session->startRunning();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !announced().isEmpty(); }, 5000));
    EXPECT_EQ(input->deliveredPictureSize(), kPortrait);

    CaptureDeviceRegistry::setDeviceTurned(kID, true);
    const QSize landscape = kPortrait.transposed();
    ASSERT_TRUE(vdtest::waitUntil([&] { return announced().size() >= 2; }, 5000));
    EXPECT_EQ(input->deliveredPictureSize(), landscape);
    // The pictures themselves come turned, not only the announcement.
    ASSERT_TRUE(vdtest::waitUntil([&] { return lastPictureSize() == landscape; }, 5000));

    CaptureDeviceRegistry::setDeviceTurned(kID, false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return announced().size() >= 3; }, 5000));
    // Pictures of an unchanged size announce nothing more.
    QTest::qWait(300);
    EXPECT_EQ(announced(), (QList<QSize>{kPortrait, landscape, kPortrait}));
    // Only the test's own devices turn: the declared format stays.
    EXPECT_EQ(device->activeFormat().dimensions, kPortrait);
}

TEST_F(TurnedDevice, UnpluggingARunningDeviceEndsItsInputWithOneDisconnectionError)
{
    session->startRunning();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !announced().isEmpty(); }, 5000));
    CaptureDeviceRegistry::setDeviceConnected(kID, false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !reported().isEmpty(); }, 5000));
    QTest::qWait(300);
    ASSERT_EQ(reported().size(), 1);
    EXPECT_EQ(reported().first().domain, kCaptureSessionErrorDomain);
    EXPECT_EQ(reported().first().code, kCaptureErrorDeviceWasDisconnected);
    EXPECT_TRUE(reported().first().message().contains(QStringLiteral("Test Phone")));
    // Nothing more reaches the outputs.
    const int seen = picturesSeen();
    QTest::qWait(300);
    EXPECT_EQ(picturesSeen(), seen);
}

} // namespace
