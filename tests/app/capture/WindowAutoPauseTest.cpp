#include "app/capture/WindowAutoPause.h"
#include "app/capture/ScreenRecorder.h"

#include <gtest/gtest.h>

namespace app {

using Request = WindowAutoPause::Request;

TEST(WindowAutoPause, AsksOnceToPauseAndOnceToResume)
{
    std::atomic<bool> mark = false;
    WindowAutoPause autoPause(mark);
    struct Look
    {
        bool hidden;
        bool paused;
        Request request;
    };
    // One recording, look by look: the window hides, the owner pauses, the
    // window shows, the owner resumes; later the user pauses by hand.
    const Look looks[] = {
        {false, false, Request::None}, {true, false, Request::Pause},  {true, false, Request::None},
        {true, true, Request::None},   {false, true, Request::Resume}, {false, true, Request::None},
        {false, false, Request::None}, {false, true, Request::None},   {true, true, Request::None},
        {false, true, Request::None},
    };
    int step = 0;
    for (const Look& look : looks) {
        SCOPED_TRACE(step++);
        EXPECT_EQ(autoPause.requestFor(look.hidden, look.paused), look.request);
    }
}

TEST(WindowAutoPause, OneOpenRequestForTheWholeProcess)
{
    std::atomic<bool> mark = false;
    WindowAutoPause first(mark);
    WindowAutoPause second(mark);
    EXPECT_EQ(first.requestFor(true, false), Request::Pause);
    EXPECT_EQ(second.requestFor(true, false), Request::None); // the first one's request is open
    EXPECT_TRUE(second.isMarked());
    second.clear(); // a new recording starts
    EXPECT_EQ(second.requestFor(true, false), Request::Pause);

    // Recorders share the process's mark, which the recorder reports.
    WindowAutoPause process;
    process.clear();
    EXPECT_EQ(process.requestFor(true, false), Request::Pause);
    EXPECT_TRUE(ScreenRecorder::autoPauseMark());
    EXPECT_EQ(process.requestFor(false, true), Request::Resume);
    EXPECT_FALSE(ScreenRecorder::autoPauseMark());
}

} // namespace app
