#include "EditorFixture.h"
#include "VoiceOverInput.h"

#include "app/editor/panels/AniTextItemView.h"
#include "app/editor/panels/DrawEditView.h"
#include "app/editor/panels/RecordEditView.h"
#include "app/editor/panels/ShapeEditView.h"
#include "app/editor/panels/TextEditInfoView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ColorPopMenu.h"
#include "support/Images.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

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

namespace {

// A real editor at its default size, driven through the display's pointer.
class EditWindowToolPanelsLiveTest : public LiveEditorTest
{
protected:
    // Scrolls the tool area with the wheel, as a user does, until `control`
    // lies whole in its view; false when it never does.
    bool scrollIntoView(QWidget* control)
    {
        QScrollArea* area = editor->editToolScroll();
        const auto inView = [&] {
            const QRect shown(control->mapTo(area->viewport(), QPoint()), control->size());
            return area->viewport()->rect().contains(shown);
        };
        for (int turn = 0; turn < 40 && !inView(); ++turn) {
            const int before = area->verticalScrollBar()->value();
            SyntheticInput::click(area->viewport()->mapToGlobal(area->viewport()->rect().center()), 5);
            waitUntil([&] { return area->verticalScrollBar()->value() != before; }, 1000);
        }
        return inView();
    }
};

} // namespace

TEST_F(EditWindowToolPanelsLiveTest, AtTheDefaultSizeTheLastControlOfEachPanelTakesAClick)
{
    editor->resize(1280, 800);
    ASSERT_TRUE(waitUntil([&] { return editor->size() == QSize(1280, 800); }));
    waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);

    QPointer<app::RecordEditView> voicePanel;
    struct Case
    {
        const char* name;
        int tool;
        std::function<QWidget*()> panel;
        std::function<QWidget*()> lastControl;
        std::function<bool()> worked;
        std::function<void()> undo;
        std::function<bool()> prepare = [] { return true; };
    };
    const Case cases[] = {
        {"text", EditWindow::TextTool, [&] { return editor->textEditInfoView(); },
         [&] { return editor->textEditInfoView()->aniTextItemArr().last()->selectBtn(); },
         [&] { return editor->textEditInfoView()->animationType() == 2; }, [] {}},
        {"shape", EditWindow::ShapeTool, [&] { return editor->shapeEditView(); },
         [&] { return editor->shapeEditView()->fillColorPopView(); },
         [&] {
             const app::ColorPopMenu* menu = editor->shapeEditView()->fillColorPopView()->colorMenu();
             return menu && menu->isVisible();
         },
         [&] { editor->shapeEditView()->fillColorPopView()->colorMenu()->hidden(); }},
        {"drawing", EditWindow::DrawingTool, [&] { return editor->drawEditView(); },
         [&] { return editor->drawEditView()->swatches().last(); },
         [&] { return editor->drawEditView()->currentColor() == QColor(Qt::black); }, [] {}},
        {"voice-over", EditWindow::VoiceOverTool, [&] { return voicePanel = editor->recordEditView(); },
         [&] { return editor->recordEditView()->recordBtn(); },
         [&] { return editor->recordEditView()->isRecording(); },
         [&] {
             SyntheticInput::click(editor->recordEditView()->recordBtn()->mapToGlobal(QPoint(24, 24)));
             EXPECT_TRUE(waitUntil([&] { return !voicePanel || !voicePanel->isRecording(); }, 5000));
         },
         [&] { return chooseTestMicrophone(*editor->recordEditView()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->setOperateType(c.tool);
        QWidget* panel = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            panel = c.panel();
            return panel && panel->isVisible();
        }));
        EXPECT_GE(panel->height(), panel->minimumHeight()) << "the panel keeps its height";
        QWidget* control = c.lastControl();
        ASSERT_TRUE(control);
        ASSERT_TRUE(waitUntil([&] { return control->isEnabled(); }));
        ASSERT_TRUE(c.prepare());
        ASSERT_TRUE(scrollIntoView(control)) << "the wheel brings it into view";
        ASSERT_FALSE(c.worked());
        SyntheticInput::click(control->mapToGlobal(control->rect().center()));
        EXPECT_TRUE(waitUntil(c.worked, 3000)) << "the click reached it";
        c.undo();
    }
    editor->setOperateType(EditWindow::NoTool);
}
