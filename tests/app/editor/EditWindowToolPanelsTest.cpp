#include "EditorFixture.h"

#include "support/Images.h"

#include <QImage>
#include <QScrollArea>

using namespace vdtest;
using app::EditWindow;

namespace {

const QColor kPanelAreaColor(0x29, 0x27, 0x2E);

class EditWindowToolPanelsTest : public EditorTest
{
};

} // namespace

TEST_F(EditWindowToolPanelsTest, EachDrawingToolShowsItsPanelBesideThePictureAndItsCanvasOverIt)
{
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
    editor->setOperateType(EditWindow::NoTool);
    const QPoint panelSpot = editor->editToolView()->mapTo(editor, QPoint(140, 200));
    EXPECT_TRUE(waitUntil([&] {
        return !closeColour(editor->grab().toImage().pixelColor(panelSpot), kPanelAreaColor, 6);
    })) << "the picture spreads";

    struct Case
    {
        const char* name;
        int tool;
        std::function<QWidget*()> panel;
        std::function<QWidget*()> overlay;
    };
    const Case cases[] = {
        {"text", EditWindow::TextTool, [&] { return editor->textEditInfoView(); },
         [&] {
             return editor->inputTextView();
         }},
        {"shape", EditWindow::ShapeTool, [&] { return editor->shapeEditView(); },
         [&] {
             return editor->shapeAreaSelectView();
         }},
        {"drawing", EditWindow::DrawingTool, [&] { return editor->drawEditView(); },
         [&] {
             return editor->drawContendView();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->setOperateType(c.tool);
        eventually([&] {
            QWidget* panel = c.panel();
            QWidget* overlay = c.overlay();
            ASSERT_TRUE(panel && overlay);
            EXPECT_EQ(editor->editToolScroll()->widget(), panel);
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(panel->width(), editor->editToolScroll()->viewport()->width());
            EXPECT_EQ(overlay->parentWidget(), editor->editPlayView());
            EXPECT_TRUE(overlay->isVisible());
            EXPECT_EQ(overlay->geometry(), editor->projectEditView()->geometry());

            const QImage shot = editor->grab().toImage();
            EXPECT_TRUE(closeColour(shot.pixelColor(panelSpot), kPanelAreaColor, 6))
                << "the panel area shows";
            const QPoint pictureCentre =
                editor->projectEditView()->mapTo(editor, editor->projectEditView()->rect().center());
            EXPECT_FALSE(closeColour(shot.pixelColor(pictureCentre), kPanelAreaColor, 6))
                << "the canvas over the picture lets it show through";
        });
    }
    EXPECT_FALSE(editor->shapeEditView()) << "the shape tool's views went with it";
    EXPECT_FALSE(editor->shapeAreaSelectView());
    EXPECT_TRUE(editor->textEditInfoView()) << "the text panel is kept";
    EXPECT_TRUE(editor->textEditInfoView()->isHidden());
}
