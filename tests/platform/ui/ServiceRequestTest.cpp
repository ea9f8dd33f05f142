#include "platform/ui/ServiceRequest.h"

#include <gtest/gtest.h>

namespace {

using platform::ServiceRequest;

TEST(ServiceRequestTest, ReadsTheCommandLine)
{
    struct Case
    {
        QStringList arguments;
        std::optional<ServiceRequest> expected;
    };
    const Case cases[] = {
        {{}, ServiceRequest{}},
        {{"--edit", "/videos/Demo.mov"}, ServiceRequest{"edit", "file:///videos/Demo.mov"}},
        {{"--convert", "clip.mkv"}, ServiceRequest{"convert", "file:///work/clip.mkv"}},
        {{"--edit", "../other/a b.mp4"}, ServiceRequest{"edit", "file:///other/a%20b.mp4"}},
        // A colon does not make a path into an address.
        {{"--edit", "take:1.mp4"}, ServiceRequest{"edit", "file:///work/take:1.mp4"}},
        {{"--edit", "file:///videos/x.mp4"}, ServiceRequest{"edit", "file:///videos/x.mp4"}},
        {{"--edit"}, std::nullopt},
        {{"--edit", ""}, std::nullopt},
        {{"--open", "/videos/x.mp4"}, std::nullopt},
        {{"/videos/x.mp4"}, ServiceRequest{"open", "file:///videos/x.mp4"}},
        {{"take:1.mp4"}, ServiceRequest{"open", "file:///work/take:1.mp4"}},
        {{"./-x.mp4"}, ServiceRequest{"open", "file:///work/-x.mp4"}},
        {{"-x.mp4"}, std::nullopt},
        {{""}, std::nullopt},
        {{"--edit", "/a.mp4", "/b.mp4"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto request = ServiceRequest::fromArguments(c.arguments, "/work");
        ASSERT_EQ(request.has_value(), c.expected.has_value());
        if (request) {
            EXPECT_EQ(request->userData, c.expected->userData);
            EXPECT_EQ(request->url, c.expected->url);
        }
    }
}

TEST(ServiceRequestTest, WireLinesRoundTripAndRejectEverythingElse)
{
    for (const ServiceRequest& request : {ServiceRequest{}, ServiceRequest{"edit", "file:///v/a.mp4"},
                                          ServiceRequest{"convert", "file:///v/b"},
                                          ServiceRequest{"open", "file:///v/c.mkv"}}) {
        const QByteArray line = request.toWire();
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(ServiceRequest::fromWire(line), request);
    }
    const QByteArray malformed[] = {
        "",
        "garbage\n",
        "[]\n",
        R"({"userData":"edit"})",
        R"({"userData":"delete","url":"file:///a"})",
        R"({"userData":"edit","url":""})",
        R"({"userData":"","url":"file:///a"})",
        R"({"userData":"open","url":""})",
        R"({"userData":1,"url":"file:///a"})",
    };
    for (const QByteArray& line : malformed) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(ServiceRequest::fromWire(line).has_value());
    }
}

} // namespace
