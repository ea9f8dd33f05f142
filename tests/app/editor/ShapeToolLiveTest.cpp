#include "EditorFixture.h"

#include "app/editor/EditorSourceKinds.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/ShapeInfoDict.h"
#include "app/editor/panels/ShapeAreaSelectView.h"
#include "app/editor/panels/ShapeEditView.h"
#include "app/editor/timeline/TracksView.h"
#include "engine/annotation/QVStickerView.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSourceParameter.h"

#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"

#include <QAbstractButton>
#include <QFile>
#include <QPointer>

using namespace vdtest;
using app::EditWindow;
using app::ShapeAreaSelectView;
using app::ShapeEditView;

namespace {

// The editor's shape tool driven with the display's pointer: a drag over the
// picture draws a shape of the style picked in the panel, which becomes a
// clip of the project, stays selected on the canvas, moves and resizes there
// and goes again with undo.
class ShapeToolLiveTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
        editor->setOperateType(EditWindow::ShapeTool);
        ASSERT_TRUE(waitUntil([this] { return editor->shapeAreaSelectView() && editor->shapeEditView(); }));
        overlay = editor->shapeAreaSelectView();
        ASSERT_TRUE(
            waitUntil([this] { return overlay->isVisible() && editor->shapeEditView()->isVisible(); }));
    }

    QList<engine::QVSourcePtr> shapes() const
    {
        QList<engine::QVSourcePtr> found;
        for (const engine::QVSourcePtr& source : editor->project()->annotations()) {
            if (app::EditorSourceKinds::isShape(*source))
                found << source;
        }
        return found;
    }
    QPoint onScreen(const QPointF& widgetPoint) const { return overlay->mapToGlobal(widgetPoint.toPoint()); }
    // A sticker's frame in the overlay's widget coordinates (y down).
    QRectF widgetRect(const QRectF& treeRect) const
    {
        return QRectF(treeRect.x(), overlay->height() - treeRect.bottom(), treeRect.width(), treeRect.height());
    }
    static QImage pictureOf(const engine::QVSourcePtr& source)
    {
        const QString path = source->parameter()
                                 ->customParameter()
                                 .toMap()
                                 .value(app::EditorSourceKinds::kImageSavePathKey)
                                 .toString();
        QFile file(path);
        QImage picture;
        if (file.open(QIODevice::ReadOnly))
            picture.loadFromData(file.readAll(), "PNG");
        return picture;
    }

    QPointer<ShapeAreaSelectView> overlay;
};

} // namespace

TEST_F(ShapeToolLiveTest, ADragDrawsTheChosenShapeThatBecomesAClipMovesResizesAndGoesWithUndo)
{
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->isVisible());
    QAbstractButton* oval = editor->shapeEditView()->kindButton(ShapeEditView::Oval);
    ASSERT_TRUE(oval);
    ASSERT_TRUE(clickOnce(oval));
    ASSERT_TRUE(waitUntil([&] { return overlay->sourceDict().value(app::ShapeInfoDict::kShapeStyleKey).toInt() == 1; }))
        << "the panel's pick reaches the canvas";

    const QPointF from(overlay->width() * 0.3, overlay->height() * 0.3);
    const QPointF to(overlay->width() * 0.6, overlay->height() * 0.7);
    SyntheticInput::moveTo(onScreen(from));
    SyntheticInput::press();
    for (int step = 1; step <= 6; ++step)
        SyntheticInput::moveTo(onScreen(from + (to - from) * step / 6));
    // The overlay draws the shape under the pointer before the release.
    ASSERT_TRUE(waitUntil([&] {
        return overlay->finalViewRect().width() > 0.9 * (to - from).x() &&
               overlay->finalViewRect().height() > 0.9 * (to - from).y();
    })) << "the drag reached the overlay";
    SyntheticInput::release();
    ASSERT_TRUE(waitUntil([&] { return shapes().size() == 1; }, 5000)) << "the release made a shape clip";
    const engine::QVSourcePtr source = shapes().first();

    // The shape is a clip of the timeline, drawn in the picked style, and
    // the canvas keeps it selected.
    QPointer<engine::QVStickerView> sticker;
    eventually([&] {
        EXPECT_GE(editor->trackView()->rowOfSource(source), 0);
        EXPECT_EQ(overlay->imageSource(), source);
        sticker = overlay->stickViewWithSource(source);
        ASSERT_TRUE(sticker);
        EXPECT_TRUE(sticker->isSelected());
        EXPECT_FALSE(sticker->isHidden()) << "the canvas shows its sticker";
        EXPECT_FALSE(pictureOf(source).isNull()) << "its picture is written";
    });
    ASSERT_TRUE(sticker);
    EXPECT_EQ(
        source->parameter()->customParameter().toMap().value(app::ShapeInfoDict::kShapeStyleKey).toInt(), 1);
    const QImage drawn = pictureOf(source);
    ASSERT_FALSE(drawn.isNull());
    const QSizeF area = sticker->removeBorder(sticker->frame()).size();
    EXPECT_NEAR(drawn.width(), area.width(), 1.5);
    EXPECT_NEAR(drawn.height(), area.height(), 1.5);
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).alpha(), 0)
        << "an oval without fill leaves its middle clear";

    // Moved by its body.
    const QRectF before = sticker->frame();
    const QPointF middle = widgetRect(before).center();
    SyntheticInput::drag(onScreen(middle), onScreen(middle + QPointF(60, 40)), 6);
    // Moved, and let go: the release is in.
    ASSERT_TRUE(
        waitUntil([&] { return sticker->frame().x() > before.x() + 30 && !sticker->isPressDown(); }, 3000))
        << "the sticker moved";
    EXPECT_LT(sticker->frame().y(), before.y() - 20) << "down the screen is down the tree";

    // Resized by its lower right handle: the picture is drawn anew at the
    // new size. The press after the sticker's click sequence ended is a
    // first click, which a gesture starts from.
    ASSERT_TRUE(waitUntil([&] { return sticker->clickNumber() == 0; }));
    const QRectF moved = widgetRect(sticker->frame());
    const QPointF corner = moved.bottomRight() - QPointF(sticker->borderWidth() / 2, sticker->borderWidth() / 2);
    SyntheticInput::drag(onScreen(corner), onScreen(corner + QPointF(80, 50)), 6);
    ASSERT_TRUE(waitUntil([&] { return sticker->frame().width() > moved.width() + 40; }, 3000)) << "it grew";
    ASSERT_TRUE(waitUntil(
        [&] { return pictureOf(source).width() > drawn.width() + 40 && !sticker->isPressDown(); }, 3000))
        << "the file holds the larger shape";

    // Undo takes the resize back to the moved frame, then the rest, the
    // shape's adding last.
    app::QVUndoManager& history = app::QVUndoManager::defaultManager();
    waitForMainQueueDelay(0.1);
    ASSERT_TRUE(history.canUndo());
    history.undo();
    eventually([&] {
        EXPECT_NEAR(widgetRect(sticker->frame()).width(), moved.width(), 1.5);
        EXPECT_NEAR(widgetRect(sticker->frame()).x(), moved.x(), 1.5);
        EXPECT_NEAR(widgetRect(sticker->frame()).y(), moved.y(), 1.5);
        EXPECT_NEAR(pictureOf(source).width(), drawn.width(), 1.5) << "and the smaller picture";
    });
    // The rest, step by step: each step's effect is in before the next.
    for (int step = 0; step < 10 && history.canUndo() && !shapes().isEmpty(); ++step) {
        waitForMainQueueDelay(0.1);
        history.undo();
        waitForMainQueue();
    }
    EXPECT_TRUE(waitUntil([&] { return shapes().isEmpty(); })) << "undo took the shape away";
    EXPECT_LT(editor->trackView()->rowOfSource(source), 0);
}
