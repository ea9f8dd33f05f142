#include "EditorLogicFixture.h"

#include "app/editor/EditorTouchBar.h"
#include "app/ui/LayerStyle.h"

#include <QPushButton>
#include <QSlider>

using namespace vdtest;
using app::EditorTouchBar;

namespace {

class EditorTouchBarTest : public EditorLogicTest
{
protected:
    EditorTouchBarTest() { views.progressSlider = nullptr; }

    app::EditorModes modes{views, canvas, editor};
    EditorTouchBar touchBar{&window, views, canvas, modes};
};

} // namespace

TEST_F(EditorTouchBarTest, TheBarShowsPlayAndExportAndMakesTheSliderAndCloseItemsOnlyWhenAskedFor)
{
    platform::TouchBar& bar = touchBar.makeTouchBar();
    EXPECT_EQ(bar.delegate(), &touchBar);
    EXPECT_EQ(bar.defaultItemIdentifiers(),
              (QStringList{EditorTouchBar::kPlayIdentifier, EditorTouchBar::kExportIdentifier}));
    platform::TouchBarItem* play = bar.itemForIdentifier(EditorTouchBar::kPlayIdentifier);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->view(), views.operatePlayToolView->touchBarView());
    EXPECT_EQ(views.progressSlider, nullptr);

    platform::TouchBarItem* progress = bar.itemForIdentifier(EditorTouchBar::kProgressIdentifier);
    ASSERT_TRUE(progress);
    QSlider* slider = views.progressSlider;
    ASSERT_TRUE(slider) << "the editor's views keep the slider, so the play head moves it";
    EXPECT_TRUE(progress->view()->isAncestorOf(slider));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->width(), EditorTouchBar::kProgressSliderWidth);

    platform::TouchBarItem* cancel = bar.itemForIdentifier(EditorTouchBar::kCancelIdentifier);
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->view(), touchBar.closeBarView());
    const app::Layer look = app::layerOf(touchBar.tb_closeBtn());
    EXPECT_EQ(look.background, QColor(74, 75, 77));
    EXPECT_DOUBLE_EQ(look.cornerRadius, touchBar.tb_closeBtn()->width() / 2.0);
    EXPECT_EQ(bar.itemForIdentifier(QStringLiteral("com.vidlark.convertedit.other")), nullptr);
}

TEST_F(EditorTouchBarTest, MovingTheSliderToFiftyOnATenSecondProjectSeeksToFiveSecondsForcedNotAccurate)
{
    platform::TouchBar& bar = touchBar.makeTouchBar();
    ASSERT_TRUE(bar.itemForIdentifier(EditorTouchBar::kProgressIdentifier));
    QSlider* slider = views.progressSlider;
    canvas.time = 1;

    slider->setSliderDown(true);
    slider->setSliderPosition(50);
    slider->setSliderDown(false);
    EXPECT_TRUE(canvas.log.contains("seek 5.000")) << canvas.log.join(", ").toStdString();
    EXPECT_FALSE(canvas.log.contains("seek 5.000 accurate"));
    EXPECT_FALSE(views.timeLineView->outDrag()) << "the ruler's drag mark is back off";
}

TEST_F(EditorTouchBarTest, TheSliderSeeksOnlyWhileNothingPlays)
{
    modes.setIsPlaying(true);
    platform::TouchBar& bar = touchBar.makeTouchBar();
    ASSERT_TRUE(bar.itemForIdentifier(EditorTouchBar::kProgressIdentifier));
    EXPECT_FALSE(views.progressSlider->isEnabled());
    modes.setIsPlaying(false);
    EXPECT_TRUE(views.progressSlider->isEnabled());
    modes.setIsPlaying(true);
    EXPECT_FALSE(views.progressSlider->isEnabled());
}
