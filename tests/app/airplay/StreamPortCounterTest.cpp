#include "app/airplay/StreamPortCounter.h"

#include <gtest/gtest.h>

namespace {

// This suite's program takes the counter from its start: from 4243 upward,
// through 65535 to 1024 again, never a port below 1024.
TEST(StreamPortCounter, CountsFrom4243AndWrapsPastTheSystemsPorts)
{
    EXPECT_EQ(app::StreamPortCounter::nextPort(), 4243);
    EXPECT_EQ(app::StreamPortCounter::nextPort(), 4244);
    quint16 previous = 4244;
    for (int i = 0; i < 65535 - 4244; ++i) {
        const quint16 port = app::StreamPortCounter::nextPort();
        ASSERT_EQ(port, previous + 1);
        previous = port;
    }
    EXPECT_EQ(previous, 65535);
    EXPECT_EQ(app::StreamPortCounter::nextPort(), 1024);
    EXPECT_EQ(app::StreamPortCounter::nextPort(), 1025);
}

} // namespace
