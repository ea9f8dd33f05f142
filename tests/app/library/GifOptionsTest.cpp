#include "app/library/GIFSettingView.h"
#include "app/library/GifOptions.h"
#include "support/QtApp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace app {

namespace {

TEST(GifOptionsTest, SizeChoicesOfferThePresetsBelowTheShortSide)
{
    EXPECT_EQ(GifOptions::itemsForVideoSize({1920, 1080}),
              QStringList({"Original Size", "1281×720", "1139×640", "854×480", "570×320", "428×240", "285×160",
                           "143×80", "Custom"}));
    // Upright video: the width is the preset.
    EXPECT_EQ(GifOptions::itemsForVideoSize({720, 1280}),
              QStringList({"Original Size", "640×1139", "480×854", "320×570", "240×428", "160×285", "80×143",
                           "Custom"}));
    // A preset equal to the short side is not offered; nothing below 80.
    EXPECT_EQ(GifOptions::itemsForVideoSize({160, 80}), QStringList({"Original Size", "Custom"}));
}

TEST(GifOptionsTest, TheChosenSizeComesFromTheTitle)
{
    const QSizeF custom(500, 282);
    const QSizeF base(1920, 1080);
    EXPECT_EQ(GifOptions::exportSizeForTitle("854×480", custom, base), QSizeF(854, 480));
    EXPECT_EQ(GifOptions::exportSizeForTitle("Custom", custom, base), custom);
    EXPECT_EQ(GifOptions::exportSizeForTitle("Original Size", custom, base), base);
    EXPECT_EQ(GifOptions::exportSizeForTitle("1×2×3", custom, base), base);
}

TEST(GifOptionsTest, EstimatesScaleWithFramesAndPictureSize)
{
    struct Case
    {
        unsigned fps;
        double duration;
        QSizeF size;
        const char* text;
    };
    const Case cases[] = {
        {11, 10, {1920, 1080}, "About 12MB"},   // 111 frames at the large-picture rate
        {11, 10, {854, 480}, "About 11MB"},     // between the two ends
        {1, 0, {160, 90}, "About 2KB"},         // one small frame
        {12, 3600, {1920, 1080}, "About 4.5GB"}, // an hour
    };
    for (const Case& c : cases)
        EXPECT_EQ(GifOptions::estimateText(c.fps, c.duration, c.size), c.text) << c.text;
    EXPECT_EQ(GifOptions::sizeText(1024), "1024KB");
    EXPECT_EQ(GifOptions::sizeText(1025), "1MB");
    EXPECT_EQ(GifOptions::sizeText(1048577), "1.0GB");
    // 111 frames of 1/11 s cover ten seconds.
    EXPECT_EQ(GifOptions::frameCount(11, 10.0f), 111u);
    EXPECT_EQ(GifOptions::frameCount(11, -1.0f), 1u);
}

TEST(GifOptionsTest, CustomFieldsKeepTheAspectWithinTheVideo)
{
    EXPECT_EQ(GifOptions::sizeForTypedWidth(5000, {1920, 1080}), QSizeF(1920, 1081));
    EXPECT_EQ(GifOptions::sizeForTypedHeight(540, {1920, 1080}), QSizeF(961, 540));
}

TEST(GIFSettingViewTest, TheViewOffersTheOptionsAndAnswersTheChoice)
{
    std::unique_ptr<GIFSettingView> view(GIFSettingView::view());
    view->setFps(10);
    EXPECT_EQ(view->fpsPop()->currentText(), "11");
    EXPECT_EQ(view->fps(), 11u);
    view->setFps(40);
    EXPECT_EQ(view->fps(), 12u);
    view->setFps(0);
    EXPECT_EQ(view->fps(), 1u);

    view->setVideoSize({1920, 1080});
    EXPECT_EQ(view->qualityPop()->count(), 9);
    EXPECT_TRUE(view->customCV()->isHidden());
    EXPECT_EQ(view->exportVideoSize(), QSizeF(1920, 1080));
    // No duration, no estimate.
    EXPECT_TRUE(view->sizeAlertLbl()->text().isEmpty());

    view->setFps(10);
    view->setDuration(0.5f);
    EXPECT_TRUE(view->sizeAlertLbl()->text().isEmpty());
    // A window's own options estimate even half a second: 6 frames.
    view->setEstimatesShortVideos(true);
    EXPECT_EQ(view->sizeAlertLbl()->text(), "About 656KB");
    view->setDuration(10);
    EXPECT_EQ(view->sizeAlertLbl()->text(), "About 12MB");
    view->qualityPop()->setCurrentIndex(3);
    view->qualityAction();
    EXPECT_EQ(view->exportVideoSize(), QSizeF(854, 480));
    EXPECT_EQ(view->sizeAlertLbl()->text(), "About 11MB");

    // Custom: typing one side sets the other; an emptied field puts the
    // video's own size back.
    view->qualityPop()->setCurrentIndex(view->qualityPop()->count() - 1);
    view->qualityAction();
    EXPECT_FALSE(view->customCV()->isHidden());
    view->qualityHeightLbl()->clear();
    QTest::keyClicks(view->qualityHeightLbl(), "540");
    EXPECT_EQ(view->qualityWidthLbl()->text(), "961");
    EXPECT_EQ(view->exportVideoSize(), QSizeF(961, 540));
    view->qualityWidthLbl()->clear();
    emit view->qualityWidthLbl()->editingFinished();
    EXPECT_EQ(view->exportVideoSize(), QSizeF(1920, 1080));
}

} // namespace

} // namespace app
