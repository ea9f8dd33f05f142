#include "platform/media/CaptureSession.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

using namespace platform::media;

namespace {

// An input that no capture driver can open.
class UnopenableInput : public CaptureInput
{
public:
    QList<MediaType> portMediaTypes() const override { return {MediaType::Video}; }
    CaptureSourceSpec sourceSpec() const override { return {QStringLiteral("vd-no-such-driver"), {}, {}}; }
};

} // namespace

TEST(CaptureSessionOpenErrors, AnInputThatCannotBeOpenedIsReportedOnceOffTheCallersThread)
{
    auto session = CaptureSession::create();
    session->addInput(std::make_shared<UnopenableInput>());
    std::atomic<int> reports{0};
    std::atomic<bool> offCaller{false};
    const auto caller = std::this_thread::get_id();
    session->setRuntimeErrorHandler([&](const platform::Error& error) {
        offCaller = std::this_thread::get_id() != caller && error.message().contains("vd-no-such-driver");
        ++reports;
    });
    session->startRunning();
    EXPECT_FALSE(session->isRunning());
    ASSERT_TRUE(vdtest::waitUntil([&] { return reports == 1; }));
    EXPECT_TRUE(offCaller);
    session.reset();
    EXPECT_EQ(reports, 1);
}

TEST(CaptureSessionOpenErrors, DestroyingTheSessionWaitsForAReportUnderWay)
{
    auto session = CaptureSession::create();
    session->addInput(std::make_shared<UnopenableInput>());
    std::latch release{1};
    std::atomic<int> entered{0};
    std::atomic<int> returned{0};
    session->setRuntimeErrorHandler([&](const platform::Error&) {
        ++entered;
        release.wait();
        ++returned;
    });
    session->startRunning();
    ASSERT_TRUE(vdtest::waitUntil([&] { return entered == 1; }));

    auto destroy = std::async(std::launch::async, [&] { session.reset(); });
    EXPECT_EQ(destroy.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    release.count_down();
    ASSERT_EQ(destroy.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Every report that began has ended, and no thread is left to begin one.
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(entered, 1);
}
