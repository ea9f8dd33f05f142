#include "EditorFixture.h"

#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/panels/QVDrawContendView.h"
#include "platform/foundation/Bundle.h"

#include "inkpane/Inkpane.h"

#include "support/SyntheticInput.h"

using namespace vdtest;
using app::EditWindow;

namespace {

class EditWindowDrawingTest : public EditorTest
{
};

int drawingsIn(const engine::QVProjectPtr& project)
{
    int count = 0;
    for (const engine::QVSourcePtr& source : project->annotations())
        count += app::EditorSourceKinds::isDrawing(*source);
    return count;
}

} // namespace

TEST_F(EditWindowDrawingTest, AStrokeOverThePictureBecomesADrawingClipThatUndoTakesBack)
{
    // The drawing view's shaders, as the program hands them over at start.
    inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath());
    const QPointer<EditWindow> editor = openRecording();
    ASSERT_TRUE(editor);
    waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
    editor->setOperateType(EditWindow::DrawingTool);
    app::QVDrawContendView* overlay = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        overlay = editor->drawContendView();
        return overlay && overlay->isVisible();
    })) << "the drawing tool lays its canvas over the picture";
    if (!SyntheticInput::available() || !overlay->qvDrawView())
        GTEST_SKIP() << "no XTEST or no OpenGL drawing view here";
    const engine::QVProjectPtr project = editor->project();
    ASSERT_EQ(drawingsIn(project), 0);

    const QPoint centre = overlay->rect().center();
    SyntheticInput::drag(overlay->mapToGlobal(centre - QPoint(60, 30)), overlay->mapToGlobal(centre + QPoint(60, 30)), 8);
    ASSERT_TRUE(waitUntil([&] { return drawingsIn(project) == 1; }, 5000)) << "the stroke became a drawing clip";
    const QImage shot = editor->grab().toImage();
    EXPECT_TRUE(shot.save(home.filePath("drawing-tool-stroke.png")));
    const QPoint onStroke = overlay->mapTo(editor, centre);
    EXPECT_TRUE(closeColour(shot.pixelColor(onStroke), QColor("#3497FF"), 40)) << "painted in the brush colour";

    waitForMainQueueDelay(0.1);
    app::QVUndoManager::defaultManager().undo();
    EXPECT_TRUE(waitUntil([&] { return drawingsIn(project) == 0; }, 2000)) << "undo takes it back";
}
