#include "LiveFlash.h"
#include "ReceiverFixture.h"

#include "app/airplay/SessionKeyUnwrapper.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PixelBuffer.h"
#include "support/airplay/SenderAudio.h"

#include <QMutex>

#include <cstdlib>

namespace {

using airplaytest::ReceiverTest;
using airplaytest::SenderRun;

const QString kTestKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");

// Where flashes and clicks fall in the streams the session hands on: the
// first picture of each flash and the first loud sample of each click, in
// milliseconds of stream time (pictures at 60 a second, sound at 44.1 kHz),
// so that a decoder that trails on a busy machine does not move them; and
// the picture sizes in order.
struct LiveEvents
{
    static constexpr qint64 kPicturesPerSecond = 60;

    QMutex lock;
    qint64 pictures = 0;
    qint64 soundFrames = 0;
    QList<qint64> flashes;
    QList<qint64> clicks;
    QList<QSize> sizes;
    bool inFlash = false;
    bool inClick = false;

    // The index of the first sample loud enough for a click, or -1.
    static qsizetype clickAt(const QByteArray& pcm)
    {
        const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
        for (qsizetype i = 0; i < pcm.size() / 2; ++i) {
            if (std::abs(samples[i]) >= 29000)
                return i;
        }
        return -1;
    }

    void watch(app::DeviceControl* session)
    {
        session->setVideoBufferHander(
            [this](app::DeviceControl*, const platform::media::PixelBufferPtr& picture, double) {
                const bool white = airplaytest::isFlashPicture(picture, 240);
                const QMutexLocker locked(&lock);
                sizes.append(picture->size());
                if (white && !inFlash)
                    flashes.append(pictures * 1000 / kPicturesPerSecond);
                inFlash = white;
                ++pictures;
            });
        session->setAudioHander([this](app::DeviceControl*, const QByteArray& pcm, int, double) {
            const qsizetype click = clickAt(pcm);
            const QMutexLocker locked(&lock);
            if (click >= 0 && !inClick)
                clicks.append((soundFrames + click / airplaysender::kAlacChannels) * 1000 /
                              airplaysender::kAlacSampleRate);
            inClick = click >= 0;
            soundFrames += pcm.size() / 2 / airplaysender::kAlacChannels;
        });
    }
    template <typename F> auto locked(F read)
    {
        const QMutexLocker hold(&lock);
        return read();
    }
};

class LiveSenderTest : public ReceiverTest
{
protected:
    void SetUp() override
    {
        ReceiverTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::UserDefaults::standardUserDefaults().setObject(kTestKey,
                                                                 app::SessionKeyUnwrapper::kTestKeyWrapKey);
        watcher.sessionMade = [this](app::DeviceControl* session) {
            events.watch(session);
        };
    }

    LiveEvents events;
};

// The stand-in phone's live mirroring, as the recorder window's tests and
// benchmark use it: a flash a second in the picture and a click with it in
// the sound, the picture turned when asked, and a phone that leaves.
TEST_F(LiveSenderTest, FlashesAndClicksArriveTogetherOnceASecond)
{
    SenderRun sender(manager()->port(), {"--test-key", kTestKey, "pair-setup", "pair-verify", "setup-session",
                                         "setup-mirror", "setup-audio:262144:own", "mirror-live:3",
                                         "mirror-live:1:2532x1170", "disconnect", "sleep:5000"});
    ASSERT_TRUE(vdtest::waitUntil([&] { return !sender.line("disconnect").isEmpty(); }, 90000))
        << sender.output();
    const auto portrait = sender.line("mirror-live");
    EXPECT_EQ(portrait.value("frames"), "180") << sender.output();
    EXPECT_EQ(portrait.value("packets"), "375");
    EXPECT_EQ(portrait.value("size"), "1170x2532");
    EXPECT_EQ(sender.line("mirror-live", 1).value("size"), "2532x1170");
    EXPECT_TRUE(holdsConnections(0, 4000)) << "the receiver sees the phone leave";

    // Pictures still being decoded when the phone leaves are dropped with
    // its session: on a busy machine, most of the last second. Its first
    // pictures, the fourth flash, are what the checks need.
    const auto landscapePictures = [&] {
        return events.locked([&] { return events.sizes.count(QSize(2532, 1170)); });
    };
    ASSERT_TRUE(vdtest::waitUntil([&] {
        return landscapePictures() > 0 && events.locked([&] { return events.flashes.size(); }) >= 4;
    })) << landscapePictures();
    const QList<QSize> sizes = events.locked([&] { return events.sizes; });
    EXPECT_EQ(sizes.count(QSize(1170, 2532)), 180);
    EXPECT_EQ(sizes.constFirst(), QSize(1170, 2532));
    EXPECT_EQ(sizes.constLast(), QSize(2532, 1170));

    const QList<qint64> flashes = events.locked([&] { return events.flashes; });
    const QList<qint64> clicks = events.locked([&] { return events.clicks; });
    ASSERT_EQ(flashes.size(), 4) << testing::PrintToString(flashes);
    ASSERT_EQ(clicks.size(), 4) << testing::PrintToString(clicks);
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(flashes[i] - clicks[i]), 100) << "flash " << i << " at " << flashes[i] << " ms";
    EXPECT_NEAR(double(flashes[2] - flashes[1]), 1000, 100);
}

} // namespace
