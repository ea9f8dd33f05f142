#include "app/converter/ConvertItemRules.h"
#include "app/base/VideoParams.h"
#include "app/converter/ConvertTask.h"

#include <gtest/gtest.h>

namespace app {

using Rules = ConvertItemRules;

TEST(ConvertItemRules, SizesSwitchToGigabytesAbove1024Megabytes)
{
    EXPECT_EQ(Rules::sizeText(1024), "1024.00 M");
    EXPECT_EQ(Rules::sizeText(1025), "1.00 G");
    EXPECT_EQ(Rules::sizeText(0), "0.00 M");
    EXPECT_EQ(Rules::fileSizeText(1024ull * 1024 * 1024), "1024.00 M");
    EXPECT_EQ(Rules::fileSizeText(1025ull * 1024 * 1024), "1.00 G");
    EXPECT_EQ(Rules::fileSizeText(3 * 1024 * 1024 / 2), "1.50 M");
}

TEST(ConvertItemRules, LengthsAreWholeSecondsWithThePlaceholderBelowOne)
{
    EXPECT_EQ(Rules::lengthText(0.9f), "--:--:--");
    EXPECT_EQ(Rules::lengthText(0), "--:--:--");
    EXPECT_EQ(Rules::lengthText(61.9f), "01:01");
    EXPECT_EQ(Rules::lengthText(3600.5f), "01:00:00");
    EXPECT_EQ(Rules::pictureSizeText(1280, 720), "1280x720");
    EXPECT_EQ(Rules::formatText({}), "MP4");
    EXPECT_EQ(Rules::formatText("MKV"), "MKV");
}

TEST(ConvertItemRules, TheStatusAreaFollowsTheStatusAndTheConvertedFile)
{
    struct Case
    {
        std::int32_t status;
        bool outputExists;
        Rules::State state;
    };
    const Case cases[] = {
        {ConvertTask::Ready, false, Rules::State::Ready},
        {ConvertTask::Waiting, true, Rules::State::Waiting},
        {ConvertTask::Converting, true, Rules::State::Converting},
        {ConvertTask::Succeeded, true, Rules::State::Succeeded},
        // A converted file that was deleted makes the job ready again.
        {ConvertTask::Succeeded, false, Rules::State::Ready},
        {ConvertTask::Failed, false, Rules::State::Failed},
        {5, true, Rules::State::Hidden},
        {-1, false, Rules::State::Hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " output " << c.outputExists);
        EXPECT_EQ(Rules::stateFor(c.status, c.outputExists), c.state);
    }

    struct LookCase
    {
        Rules::State state;
        unsigned views;
        const char* title;
        int height;
        int centerY;
        const char* statusText;
        const char* image;
    };
    const LookCase looks[] = {
        {Rules::State::Ready, Rules::ConvertBGView | Rules::EditView | Rules::AudioPopView, "Convert", 42, 0,
         "", ""},
        {Rules::State::Waiting, Rules::ConvertBGView | Rules::ConvertStatusBtn | Rules::ConvertStatusLabel,
         "Cancel", 36, 13, "Waiting...", "upgrade_ic_time"},
        {Rules::State::Converting,
         Rules::ConvertBGView | Rules::ConvertTimeLabel | Rules::ProgressField | Rules::ProgressView,
         "Cancel", 42, 0, "", ""},
        {Rules::State::Succeeded, Rules::ConvertBGView | Rules::ConvertStatusLabel | Rules::ConvertStatusBtn,
         "Open Folder", 36, 13, "Succeeded", "convert_ic_progress_success"},
        {Rules::State::Failed,
         Rules::ConvertBGView | Rules::ConvertStatusLabel | Rules::ConvertStatusBtn | Rules::EditView |
             Rules::AudioPopView,
         "Retry", 36, 13, "Failed", "convert_ic_progress_warning"},
        {Rules::State::Hidden, 0, "", 36, 0, "", ""},
    };
    for (const LookCase& c : looks) {
        SCOPED_TRACE(c.title);
        const Rules::Look look = Rules::lookFor(c.state);
        EXPECT_EQ(look.views, c.views);
        EXPECT_EQ(look.title, c.title);
        EXPECT_EQ(look.conBGHeight, c.height);
        EXPECT_EQ(look.convertBGCenterY, c.centerY);
        EXPECT_EQ(look.statusText, c.statusText);
        EXPECT_EQ(look.statusImage, c.image);
    }
    EXPECT_EQ(Rules::lookFor(Rules::State::Failed).titleColor, QColor("#FF4A61"));
    EXPECT_EQ(Rules::lookFor(Rules::State::Succeeded).background, QColor("#3B99FC"));
    EXPECT_EQ(Rules::lookFor(Rules::State::Succeeded).borderWidth, 0);
}

TEST(ConvertItemRules, MenuItemsFollowTheStatusAndTheQueue)
{
    using Item = Rules::MenuItem;
    struct Case
    {
        std::int32_t status;
        qsizetype jobs;
        bool convertNow, play, reveal, remove, clearAll;
    };
    const Case cases[] = {
        {ConvertTask::Ready, 1, true, true, true, true, true},
        {ConvertTask::Waiting, 2, true, true, true, true, true},
        {ConvertTask::Converting, 2, false, true, true, false, true},
        // Only the one and only job, converting, cannot clear the list.
        {ConvertTask::Converting, 1, false, true, true, false, false},
        {ConvertTask::Succeeded, 1, false, true, true, true, true},
        {ConvertTask::Failed, 3, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " jobs " << c.jobs);
        EXPECT_EQ(Rules::isMenuItemEnabled(Item::ConvertNow, c.status, c.jobs), c.convertNow);
        EXPECT_EQ(Rules::isMenuItemEnabled(Item::Play, c.status, c.jobs), c.play);
        EXPECT_EQ(Rules::isMenuItemEnabled(Item::OpenFileLocation, c.status, c.jobs), c.reveal);
        EXPECT_EQ(Rules::isMenuItemEnabled(Item::RemoveCurrentTask, c.status, c.jobs), c.remove);
        EXPECT_EQ(Rules::isMenuItemEnabled(Item::ClearAll, c.status, c.jobs), c.clearAll);
    }
}

TEST(ConvertItemRules, TheEstimateResolvesAutoAndTheSourceRate)
{
    VideoParams input;
    input.setVideoBitRate(4321);
    VideoParams output;
    output.setFileType("MP4");
    output.setVideoFormart("H264");
    output.setFps(30);

    output.setVideoBitRate(2000);
    EXPECT_EQ(Rules::estimatedVideoKbps(output, input, 1920, 1080), 2000u);
    output.setVideoBitRate(VideoParams::kSourceVideoBitRate);
    EXPECT_EQ(Rules::estimatedVideoKbps(output, input, 1920, 1080), 4321u);
    // "Auto": the default rate for the output size at the set's quality level.
    output.setVideoBitRate(0);
    for (const auto& [level, rate] : {std::pair{0, 16000u}, std::pair{1, 7500u}, std::pair{2, 3600u}}) {
        output.setQualityIndex(level);
        EXPECT_EQ(Rules::estimatedVideoKbps(output, input, 1920, 1080), rate) << "level " << level;
    }

    // (video + audio) kilobits a second for the length, in megabytes.
    EXPECT_DOUBLE_EQ(Rules::estimatedMegabytes(7872, 128, 1024), 1000.0);
    EXPECT_DOUBLE_EQ(Rules::estimatedMegabytes(0, 0, 60), 0.0);
}

} // namespace app
