#include "platform/display/Power.h"

#include "FakeScreenSaverService.h"
#include "platform/display/XcbConnection.h"
#include "support/QtApp.h"

#include <xcb/screensaver.h>

#include <gtest/gtest.h>

using platform::Power;

TEST(Power, InhibitsThroughTheScreenSaverService)
{
    auto service = FakeScreenSaverService::start();
    if (!service)
        GTEST_SKIP() << "needs a session D-Bus";

    const Power::AssertionID first = Power::preventDisplaySleep("Record Video");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(service->activeInhibitions(), 1);
    EXPECT_EQ(service->lastReason(), "Record Video");

    const Power::AssertionID second = Power::preventDisplaySleep("Record Video");
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(service->activeInhibitions(), 2);

    Power::releaseAssertion(first);
    Power::releaseAssertion(first); // already released: nothing more
    EXPECT_TRUE(vdtest::waitUntil([&] { return service->activeInhibitions() == 1; }));
    Power::releaseAssertion(second);
    Power::releaseAssertion(0);
    EXPECT_TRUE(vdtest::waitUntil([&] { return service->activeInhibitions() == 0; }));
}

namespace {

// Reads the X screen saver's state on a connection of the test's own.
class ScreenSaverProbe
{
public:
    ScreenSaverProbe() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        platform::XcbReply<xcb_get_screen_saver_reply_t> saved(
            xcb_get_screen_saver_reply(m_connection, xcb_get_screen_saver(m_connection), nullptr));
        m_saved = *saved;
        // Blank after one idle second, so the test sees the effect quickly.
        xcb_set_screen_saver(m_connection, 1, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_DEFAULT);
    }
    ~ScreenSaverProbe()
    {
        xcb_force_screen_saver(m_connection, XCB_SCREEN_SAVER_RESET);
        xcb_set_screen_saver(m_connection, m_saved.timeout, m_saved.interval, m_saved.prefer_blanking,
                             m_saved.allow_exposures);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }

    // Whether the saver comes on after a moment of idleness: asks until it is
    // on, or until the server itself has counted well over its idle second
    // (the server runs its saver timer before it answers).
    bool blanksWhenIdle()
    {
        xcb_force_screen_saver(m_connection, XCB_SCREEN_SAVER_RESET);
        xcb_flush(m_connection);
        bool on = false;
        vdtest::waitUntil(
            [&] {
                platform::XcbReply<xcb_screensaver_query_info_reply_t> info(xcb_screensaver_query_info_reply(
                    m_connection, xcb_screensaver_query_info(m_connection, m_root), nullptr));
                on = info && info->state == XCB_SCREENSAVER_STATE_ON;
                return !info || on || info->ms_since_user_input >= 1600;
            },
            10000);
        return on;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_get_screen_saver_reply_t m_saved{};
};

} // namespace

TEST(Power, WithoutTheServiceSuspendsTheXScreenSaver)
{
    if (!platform::sharedXcbConnection())
        GTEST_SKIP() << "needs an X display";
    ScreenSaverProbe probe;
    ASSERT_TRUE(probe.blanksWhenIdle());

    const Power::AssertionID first = Power::preventDisplaySleep("Record Video");
    const Power::AssertionID second = Power::preventDisplaySleep("Record Video");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(probe.blanksWhenIdle());
    // The saver stays off until the last hold ends.
    Power::releaseAssertion(first);
    EXPECT_FALSE(probe.blanksWhenIdle());
    Power::releaseAssertion(second);
    EXPECT_TRUE(probe.blanksWhenIdle());
}
