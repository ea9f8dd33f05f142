#include "app/editor/VideoTypeItemView.h"
#include "app/ui/HexColors.h"

#include "support/Images.h"
#include "support/PointerClicks.h"
#include "support/QtApp.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace app {

namespace {

class ClickLog : public VideoTypeItemViewDelegate
{
public:
    void videoTypeItemDidSelected(VideoTypeItemView* view) override { clicked.push_back(view); }
    std::vector<VideoTypeItemView*> clicked;
};

QColor colourOf(VideoTypeItemView* cell)
{
    // A corner away from the name, in a picture of the whole window.
    return cell->window()->grab().toImage().pixelColor(
        cell->mapTo(cell->window(), QPoint(cell->width() - 3, 3)));
}

} // namespace

// A column of three cells as a list shows them, the middle one selected,
// hovered and clicked through the display's own pointer.
class VideoTypeItemViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QStringList names = {"iPhone", "iPad", QString()};
        for (int row = 0; row < names.size(); ++row) {
            auto* cell = new VideoTypeItemView(&host);
            cell->setGeometry(0, row * VideoTypeItemView::kRowHeight, 200, VideoTypeItemView::kRowHeight);
            cell->setVideoType(names[row]);
            cell->setIsSelected(row == 1);
            cell->setDelegate(&log);
            cells.push_back(cell);
        }
        vdtest::moveClearOfPointer(&host);
        ASSERT_TRUE(vdtest::showPassive(&host));
    }

    void pointAt(VideoTypeItemView* cell)
    {
        vdtest::SyntheticInput::moveTo(cell->mapToGlobal(cell->rect().center()));
    }

    vdtest::HostWindow host{QPoint(100, 100), QSize(200, 3 * VideoTypeItemView::kRowHeight)};
    ClickLog log;
    std::vector<VideoTypeItemView*> cells;
};

TEST_F(VideoTypeItemViewTest, SelectionShowsBoldOnTheSelectionColour)
{
    EXPECT_EQ(cells[2]->typeField()->text(), "MP4") << "a cell without a name";
    EXPECT_TRUE(cells[1]->typeField()->font().bold());
    EXPECT_FALSE(cells[0]->typeField()->font().bold());
    EXPECT_TRUE(vdtest::closeColour(colourOf(cells[1]), HexColors::hex("#3B83FC"), 3))
        << colourOf(cells[1]).name().toStdString();
    EXPECT_TRUE(vdtest::closeColour(colourOf(cells[0]), HexColors::hex("#3F3D47"), 3));

    cells[1]->setIsSelected(false);
    cells[0]->setIsSelected(true);
    EXPECT_TRUE(vdtest::closeColour(colourOf(cells[1]), HexColors::hex("#3F3D47"), 3));
    EXPECT_FALSE(cells[1]->typeField()->font().bold());
    EXPECT_TRUE(vdtest::closeColour(colourOf(cells[0]), HexColors::hex("#3B83FC"), 3));
}

TEST_F(VideoTypeItemViewTest, ThePointerLightensOnlyUnselectedCellsAndAClickOnlyTellsTheDelegate)
{
    ASSERT_TRUE(vdtest::SyntheticInput::available());
    const QColor hover = HexColors::hex("#484652");
    pointAt(cells[0]);
    EXPECT_TRUE(vdtest::waitUntil([&] { return vdtest::closeColour(colourOf(cells[0]), hover, 3); }));
    pointAt(cells[1]);
    EXPECT_TRUE(vdtest::waitUntil(
        [&] { return vdtest::closeColour(colourOf(cells[0]), HexColors::hex("#3F3D47"), 3); }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return cells[1]->underMouse(); })) << "the pointer rests on it";
    EXPECT_TRUE(vdtest::closeColour(colourOf(cells[1]), HexColors::hex("#3B83FC"), 3))
        << "selected ignores hover";

    ASSERT_TRUE(vdtest::clickUntil(cells[2], [&] { return !log.clicked.empty(); }));
    EXPECT_EQ(log.clicked, std::vector<VideoTypeItemView*>{cells[2]});
    EXPECT_FALSE(cells[2]->isSelected());
    EXPECT_TRUE(cells[1]->isSelected());
    // Hovered while the pointer stays on it, still unselected.
    EXPECT_TRUE(vdtest::closeColour(colourOf(cells[2]), hover, 3));
}

} // namespace app
