#include "EditorFixture.h"
#include "EditorSourceMakers.h"

#include "app/editor/TextPanelHost.h"
#include "app/editor/panels/InputTextView.h"
#include "app/editor/panels/TextEditInfoView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ColorPopMenu.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/views/QVProjectEditView.h"
#include "support/Images.h"

#include <QImage>

using namespace vdtest;
using app::EditWindow;

namespace {

class EditWindowTextStyleTest : public EditorTest
{
};

} // namespace

TEST_F(EditWindowTextStyleTest, AColourPickedInTheTextPanelShowsOnTheCanvas)
{
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
    editor->setOperateType(EditWindow::NoTool);
    const engine::QVProjectPtr project = editor->project();
    const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(EditorSourceMakers::text(0, 2, "WWWW"));
    text->setBaseFrame(QRectF(100, 100, 1000, 400));
    QFont font = text->parameter()->textParameter()->textFont().value_or(QFont());
    font.setPointSize(120);
    text->parameter()->textParameter()->setTextFont(font);
    editor->projectRefreshSource(text, false, false, false);
    ASSERT_TRUE(waitUntil([&] { return editor->projectEditView()->fetchSourceViewFromSource(text) != nullptr; }));

    // The canvas's items lie over it in the window.
    const engine::QVProjectEditView* canvas = editor->projectEditView();
    const QRect canvasFrame(canvas->mapTo(editor, QPoint()), canvas->size());
    const auto pixelsOf = [&](const QColor& colour) {
        const QImage shot = editor->grab(canvasFrame).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                count += closeColour(shot.pixelColor(x, y), colour, 24);
        return count;
    };
    const QColor red(0xFF, 0x4D, 0x49);
    const QColor firstColour = text->parameter()->textParameter()->textColor();
    ASSERT_FALSE(closeColour(firstColour, red, 24));
    ASSERT_TRUE(waitUntil([&] { return pixelsOf(firstColour) > 200; }))
        << "the canvas shows the text's letters";
    const int before = pixelsOf(red);

    editor->setOperateType(EditWindow::TextTool);
    app::TextEditInfoView* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = editor->textEditInfoView();
        return panel && panel->isVisible();
    })) << "the text tool shows the style panel";
    editor->inputTextView()->selectSource(text);
    ASSERT_EQ(panel->sourceParameter(), text->parameter()) << "the panel edits the picked text's own style";

    auto* pop = panel->findChild<app::BasePopView*>(QStringLiteral("textColorPop"));
    ASSERT_TRUE(pop && pop->colorMenu());
    pop->colorMenu()->clikBtn(pop->colorMenu()->swatchButtons()[2]); // "#FF4D49"
    EXPECT_EQ(text->parameter()->textParameter()->textColor(), red);

    // Let go of the text and leave the tool: the canvas's own view draws it
    // again, restyled.
    editor->inputTextView()->clickKeyboardWithType(app::InputTextView::DeselectKey);
    waitForMainQueueDelay(app::TextPanelHost::kUpdateDelay + app::TextPanelHost::kViewUpdateDelay + 0.3);
    editor->setOperateType(EditWindow::NoTool);
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(red) > before + 200; }))
        << "the text's letters turn red on the canvas: " << pixelsOf(red) << " red pixels, " << before
        << " before";
}
