#include "EditorLogicFixture.h"
#include "EditorSourceMakers.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorMenuActions.h"

using namespace vdtest;
using app::EditorMenuActions;

namespace {

// The menu actions of one editor that is the current one, with a text
// picked on the timeline.
class EditorMenuActionsTest : public EditorItemsTest
{
protected:
    EditorMenuActionsTest()
    {
        EditorSourceMakers::add(project, text);
        views.trackView->setProject(project);
        views.trackView->selectSourceWithoutRespond(text);
    }
    ~EditorMenuActionsTest() override { app::SnapwellModel::shareModel().setIsTextEditing(false); }

    QObject owner;
    app::EditorModes modes{views, canvas, editor};
    app::EditorEditOperations operations{&owner, views, canvas, modes, editor};
    app::EditorClipboard clipboard{views, canvas, [this] { editor.adjustTimeLine(); }};
    bool isCurrent = true;
    EditorMenuActions actions{views,
                              modes,
                              operations,
                              clipboard,
                              {[this] { editor.updatePreviewStatus(); }, [this] { editor.adjustTimeLine(); },
                               [] { return true; }},
                              [this] { return isCurrent ? &actions : nullptr; }};
    engine::QVSourcePtr text = EditorSourceMakers::text(1, 2, "Picked");
};

} // namespace

TEST_F(EditorMenuActionsTest, AShapeItemOpensTheShapeToolWithItsKindAndDropsTheTimelinePick)
{
    actions.annotation_shapes(2);
    EXPECT_EQ(modes.operateType(), app::EditorModes::ShapeTool);
    EXPECT_EQ(views.shapeEditView->shapeStyle(), 2u);
    EXPECT_EQ(views.trackView->selectedSourceView(), nullptr);
    EXPECT_EQ(editor.log.last(), "updatePreviewStatus");

    actions.annotation(app::EditorModes::MusicTool);
    EXPECT_EQ(modes.operateType(), app::EditorModes::MusicTool);
    EXPECT_EQ(views.shapeEditView->shapeStyle(), 2u) << "only the shape items name a kind";
}

TEST_F(EditorMenuActionsTest, TheClipboardRestsWhileATextIsTypedOrThisEditorExports)
{
    app::SnapwellModel::shareModel().setIsTextEditing(true);
    actions.file_CopyAction();
    actions.file_CutAction();
    EXPECT_FALSE(clipboard.canPaste());
    app::SnapwellModel::shareModel().setIsTextEditing(false);

    modes.setIsExporting(true);
    actions.file_CutAction();
    EXPECT_TRUE(project->annotations().contains(text));
    modes.setIsExporting(false);
    actions.file_CutAction();
    EXPECT_FALSE(project->annotations().contains(text));
    EXPECT_EQ(clipboard.cutItem(), text);
}

TEST_F(EditorMenuActionsTest, WithoutACurrentEditorTheRuledItemsAreOffAndDoNothing)
{
    views.operateEditToolView->setEnableType(app::EditToolView::Delete);
    EXPECT_TRUE(actions.respondsToSelector(app::EditorMenuRules::kDelete));
    isCurrent = false;
    EXPECT_FALSE(actions.respondsToSelector(app::EditorMenuRules::kDelete));
    EXPECT_FALSE(actions.respondsToSelector(app::EditorMenuRules::kCopy));
    EXPECT_TRUE(actions.respondsToSelector(app::EditorMenuRules::kText));
    actions.file_DeleteAction();
    actions.file_CopyAction();
    EXPECT_TRUE(project->annotations().contains(text));
    EXPECT_FALSE(clipboard.canPaste());
}
