#include "EditorLogicFixture.h"
#include "EditorSourceMakers.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorKeys.h"
#include "app/editor/EditorTimelineFit.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerView.h"

#include <QKeyEvent>

using namespace vdtest;
using app::EditorKeys;

namespace {

class EditorKeysTest : public EditorItemsTest
{
protected:
    EditorKeysTest()
    {
        views.operatePlayToolView->setPlayStatusUpdateHander([this](app::PlayToolView*, bool playing, bool, float) {
            playRequests << (playing ? "play" : "pause");
        });
        m_shortcutObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
            engine::QVBaseAnnotationItemView::kPressShortcutsNotification, nullptr,
            [this](const platform::Notification& note) {
                const auto event = note.userInfo.value(engine::QVBaseAnnotationItemView::kObjectKey)
                                       .value<platform::LayerEvent>();
                shortcuts << QPair<int, Qt::KeyboardModifiers>(event.key(), event.modifierFlags());
            });
    }
    ~EditorKeysTest() override
    {
        app::SnapwellModel::shareModel().setIsTextEditing(false);
        app::SnapwellModel::shareModel().setColorPanelEnabled(false);
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        keys.keyDown(event);
    }
    // Each overlay holds a picked item of its own, so the one that took a
    // key shows by losing it.
    void pickOnEveryOverlay()
    {
        views.shapeAreaSelectView->setImageSource(shape);
        views.inputTextView->selectSource(text);
        // A drawing is deleted by key only while its sticker is picked.
        views.drawContendView->addImageSource(drawing);
        views.drawContendView->selectSource(drawing);
        views.drawContendView->stickerView()->setIsSelected(true);
    }

    QObject owner;
    app::EditorModes modes{views, canvas, editor};
    app::EditorTimelineFit fit{views, canvas, modes};
    EditorKeys keys{&owner, views, canvas, modes, fit};
    engine::QVSourcePtr shape = videoSource(QStringLiteral("shape.png"));
    engine::QVSourcePtr text = EditorSourceMakers::text(0, 2);
    engine::QVSourcePtr drawing = videoSource(QStringLiteral("drawing.png"));
    QStringList playRequests;
    QList<QPair<int, Qt::KeyboardModifiers>> shortcuts;

private:
    platform::ObserverToken m_shortcutObserver;
};

} // namespace

TEST(EditorKeyTable, ReturnDeleteEscapeAndSpaceHaveTheirKindsAndEveryOtherKeyNone)
{
    const struct
    {
        int key;
        EditorKeys::KeyKind kind;
    } cases[] = {
        {Qt::Key_Return, EditorKeys::ReturnKey},  {Qt::Key_Enter, EditorKeys::ReturnKey},
        {Qt::Key_Backspace, EditorKeys::DeleteKey}, {Qt::Key_Delete, EditorKeys::DeleteKey},
        {Qt::Key_Escape, EditorKeys::EscapeKey},  {Qt::Key_Space, EditorKeys::SpaceKey},
        {Qt::Key_A, EditorKeys::OtherKey},        {Qt::Key_Left, EditorKeys::OtherKey},
        {Qt::Key_Tab, EditorKeys::OtherKey},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorKeys::keyKind(c.key), c.kind) << QKeySequence(c.key).toString().toStdString();
}

TEST_F(EditorKeysTest, TheShapeCanvasTakesKeysBeforeTheTextCanvasAndTheTextCanvasBeforeTheDrawingCanvas)
{
    pickOnEveryOverlay();
    press(Qt::Key_Escape);
    EXPECT_EQ(views.shapeAreaSelectView->imageSource(), nullptr) << "Escape cancels the shape's selection";
    EXPECT_EQ(views.inputTextView->source(), text);
    EXPECT_EQ(views.drawContendView->imageSource(), drawing);

    delete views.shapeAreaSelectView.data();
    press(Qt::Key_Return);
    EXPECT_TRUE(views.inputTextView->isEditing()) << "Return opens the picked text for typing";
    EXPECT_EQ(views.drawContendView->imageSource(), drawing);
    // Keys are the typing's until it ends; the text stays picked.
    views.inputTextView->finishEdit();
    ASSERT_EQ(views.inputTextView->source(), text);

    QList<engine::QVSourcePtr> deleted;
    views.inputTextView->setDeleteHandle([&](const engine::QVSourcePtr& source) { deleted << source; });
    press(Qt::Key_Backspace);
    EXPECT_EQ(deleted, QList<engine::QVSourcePtr>{text});

    delete views.inputTextView.data();
    views.drawContendView->setDeleteHandle([&](const engine::QVSourcePtr& source) { deleted << source; });
    press(Qt::Key_Delete);
    EXPECT_EQ(deleted, (QList<engine::QVSourcePtr>{text, drawing})) << "the drawing canvas comes last";
}

TEST_F(EditorKeysTest, NothingIsHandledWhileATextIsTypedOrTheColourPanelIsOpen)
{
    app::SnapwellModel& model = app::SnapwellModel::shareModel();
    for (const bool typing : {true, false}) {
        SCOPED_TRACE(typing ? "typing" : "colour panel");
        model.setIsTextEditing(typing);
        model.setColorPanelEnabled(!typing);
        pickOnEveryOverlay();
        press(Qt::Key_Escape);
        press(Qt::Key_Space);
        EXPECT_EQ(views.shapeAreaSelectView->imageSource(), shape);
        EXPECT_TRUE(playRequests.isEmpty());
        EXPECT_TRUE(shortcuts.isEmpty()) << "the canvas's items get nothing either";
    }
}

TEST_F(EditorKeysTest, SpacePlaysAndPausesInAnyToolButNotDuringAnExport)
{
    pickOnEveryOverlay();
    press(Qt::Key_Space);
    EXPECT_EQ(views.shapeAreaSelectView->imageSource(), shape) << "the overlays do nothing with Space";
    modes.setIsPlaying(true);
    press(Qt::Key_Space);
    EXPECT_EQ(playRequests, (QStringList{"play", "pause"}));

    modes.setIsPlaying(false);
    modes.setIsExporting(true);
    press(Qt::Key_Space);
    EXPECT_EQ(playRequests.size(), 2);
}

TEST_F(EditorKeysTest, EscapeInPreviewWhilePlayingLeavesTheBoardAndPlaybackGoesOnAMomentLater)
{
    delete views.shapeAreaSelectView.data();
    delete views.inputTextView.data();
    delete views.drawContendView.data();
    modes.setIsPreview(true);
    views.playBoardView->setNeedShow(true);
    views.timeLineView->setCanPreview(true);
    modes.setIsPlaying(true);

    press(Qt::Key_Escape);
    EXPECT_FALSE(modes.isPreview());
    EXPECT_FALSE(views.playBoardView->needShow());
    EXPECT_FALSE(views.timeLineView->canPreview());
    EXPECT_EQ(playRequests, QStringList{"pause"});
    ASSERT_TRUE(waitUntil([&] { return playRequests.size() == 2; }));
    EXPECT_EQ(playRequests.last(), "play") << "playback goes on in the preview area";

    press(Qt::Key_Escape);
    EXPECT_EQ(playRequests.size(), 2) << "out of preview, Escape leaves playback alone";
}

TEST_F(EditorKeysTest, EscapeWithNoOverlayClearsTheCurrentSourceWhenTheTimelineHasAPick)
{
    delete views.shapeAreaSelectView.data();
    delete views.inputTextView.data();
    delete views.drawContendView.data();
    project->setCurrentSource(clip);
    press(Qt::Key_Escape);
    EXPECT_EQ(project->currentSource(), clip) << "nothing picked on the timeline";

    views.trackView->selectSourceWithoutRespond(clip);
    press(Qt::Key_Space);
    EXPECT_EQ(project->currentSource(), clip) << "only Escape clears it";
    press(Qt::Key_Escape);
    EXPECT_EQ(project->currentSource(), nullptr);
}

TEST_F(EditorKeysTest, EveryKeyThatReachesTheWindowIsOfferedToTheCanvasItemsWithItsModifiers)
{
    press(Qt::Key_Left);
    press(Qt::Key_R, Qt::ControlModifier);
    press(Qt::Key_Delete);
    const QList<QPair<int, Qt::KeyboardModifiers>> expected = {
        {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_R, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier}};
    EXPECT_EQ(shortcuts, expected);
}
