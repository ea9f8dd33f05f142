#include "PanelHostFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/TextPanelHost.h"

using namespace vdtest;
using app::TextPanelHost;

namespace {

class TextPanelHostTest : public PanelHostTest
{
protected:
    app::TextEditInfoView* panel() const { return views.textEditInfoView; }
    app::InputTextView* textCanvas() const { return views.inputTextView; }
    // The panel's record is the one a fresh default style gives.
    static void expectDefaultStyle(const engine::QVSourceParameterPtr& parameter)
    {
        ASSERT_TRUE(parameter && parameter->textParameter());
        const engine::QVTextParameter& text = *parameter->textParameter();
        ASSERT_TRUE(text.textFont().has_value());
        EXPECT_EQ(text.textFont()->family(), "Helvetica");
        EXPECT_EQ(text.textFont()->pointSize(), 40);
        EXPECT_EQ(text.textColor(), QColor(QStringLiteral("#3B99FC")));
        EXPECT_EQ(text.fieldColor().alpha(), 0);
        EXPECT_EQ(text.outlineColor().alpha(), 0);
        EXPECT_DOUBLE_EQ(text.thickness(), 2);
        EXPECT_DOUBLE_EQ(text.textOpacity(), 1);
        EXPECT_EQ(text.textAligment(), 0);
        EXPECT_EQ(text.textAttributed(), 0);
    }

    FakeDelay delay;
    TextPanelHost host{owner.get(), views, canvas, area, sources, requests, delay, editor};
};

} // namespace

TEST_F(TextPanelHostTest, EnteringWithoutASourceShowsTheDefaultStyleBesideATextCanvasOverThePicture)
{
    project->viewStateForViews().scale = 0.5;
    host.showTextEditView(true, nullptr);

    ASSERT_TRUE(panel());
    EXPECT_EQ(scroll->widget(), panel());
    EXPECT_TRUE(panel()->isVisible());
    expectDefaultStyle(panel()->sourceParameter());
    EXPECT_EQ(panel()->animationType(), 0);
    ASSERT_TRUE(textCanvas());
    EXPECT_EQ(textCanvas()->parentWidget(), views.editPlayView.data());
    EXPECT_EQ(textCanvas()->geometry(), canvas.widget->geometry());
    EXPECT_TRUE(textCanvas()->isVisible());
    EXPECT_DOUBLE_EQ(textCanvas()->projectScale(), 0.5);
    EXPECT_EQ(textCanvas()->delegate(), &requests);
}

TEST_F(TextPanelHostTest, TheStylePanelOutlivesTheToolAndKeepsItsStyleForAVisitWithASource)
{
    host.removeTextEditInfoView();
    EXPECT_FALSE(panel()) << "nothing to take down at first";

    host.showTextEditView(true, nullptr);
    const QPointer<app::TextEditInfoView> kept = panel();
    const QPointer<app::InputTextView> firstCanvas = textCanvas();
    const auto style = TextPanelHost::newSourceParameter();
    style->textParameter()->setThickness(7);
    kept->setSourceParameter(style);
    kept->setAnimationType(3);

    host.removeTextEditInfoView();
    host.removeTextEditInfoView();
    ASSERT_TRUE(kept) << "hidden, not deleted";
    EXPECT_TRUE(kept->isHidden());
    EXPECT_FALSE(scroll->widget());
    EXPECT_FALSE(textCanvas());
    EXPECT_TRUE(waitDeleted(firstCanvas));

    // Another tool's panel in the area leaves it alive.
    auto* other = new QWidget;
    area.show(other);
    area.drop(other);
    ASSERT_TRUE(kept);

    const auto text = addShown(EditorSourceMakers::text(0, 2));
    host.showTextEditView(true, text);
    EXPECT_EQ(panel(), kept.data());
    EXPECT_EQ(scroll->widget(), kept.data());
    EXPECT_EQ(panel()->sourceParameter(), style) << "a visit with a source keeps the last style";
    EXPECT_EQ(panel()->animationType(), 3);
    ASSERT_TRUE(textCanvas());
    EXPECT_NE(textCanvas(), firstCanvas.data());

    host.showTextEditView(false, nullptr);
    EXPECT_FALSE(textCanvas());
    host.showTextEditView(true, nullptr);
    expectDefaultStyle(panel()->sourceParameter());
    EXPECT_EQ(panel()->animationType(), 0);
}

TEST_F(TextPanelHostTest, FiveStyleChangesApartReachTheSelectedTextsViewOnceASecondAfterTheLast)
{
    const auto text = addShown(EditorSourceMakers::text(0, 2));
    host.showTextEditView(true, nullptr);

    panel()->refreshHandler()(true);
    EXPECT_EQ(delay.restarts, 0) << "no text selected: the canvas redraws, nothing is scheduled";

    engine::QVBaseAnnotationItemView* view = itemView(text);
    textCanvas()->selectSource(text);
    view->setHidden(false);
    editor.log.clear();
    for (int change = 0; change < 5; ++change) {
        if (change > 0)
            delay.advance(0.2);
        panel()->refreshHandler()(true);
    }
    delay.advance(0.99);
    EXPECT_TRUE(delay.runs.isEmpty());
    EXPECT_FALSE(editor.log.contains("fetchSource"));
    delay.advance(0.02);
    ASSERT_EQ(delay.runs.size(), 1);
    EXPECT_NEAR(delay.runs.front(), 0.8 + TextPanelHost::kUpdateDelay, 1e-9);
    EXPECT_EQ(editor.log.count("fetchSource"), 1);
    EXPECT_FALSE(view->isHidden()) << "the view takes the text a moment later";
    EXPECT_TRUE(waitUntil([&] { return view->isHidden(); }));
    EXPECT_EQ(view->source(), text);
}

TEST_F(TextPanelHostTest, TheTextCanvasReportsReachThePanelTheRowsAndTheCanvasViews)
{
    const auto text = addShown(EditorSourceMakers::text(0, 2));
    std::static_pointer_cast<engine::QVTextSource>(text)->setAnimationTextType(4);
    engine::QVBaseAnnotationItemView* view = itemView(text);
    host.showTextEditView(true, nullptr);

    textCanvas()->textInputHandle()(text, QStringLiteral("Hello"));
    EXPECT_TRUE(view->isHidden()) << "the canvas draws the text while it is typed";
    EXPECT_TRUE(selectedOnRows(text));
    EXPECT_TRUE(selections.isEmpty()) << "quietly";

    for (const bool chooserOpen : {false, true}) {
        SCOPED_TRACE(chooserOpen ? "colour chooser open" : "colour chooser closed");
        app::SnapwellModel::shareModel().setColorPanelEnabled(chooserOpen);
        panel()->changeColorPanelColor(nullptr);
        textCanvas()->createHandle()(text);
        EXPECT_EQ(panel()->colorPanelButton(), chooserOpen ? panel()->textColorBtn() : nullptr);
    }
    app::SnapwellModel::shareModel().setColorPanelEnabled(false);

    view->setHidden(false);
    textCanvas()->selectHandle()(text);
    EXPECT_EQ(panel()->sourceParameter(), text->parameter()) << "the panel edits the text's own style";
    EXPECT_EQ(panel()->animationType(), 4);
    EXPECT_TRUE(view->isHidden());

    project->setCurrentSource(text);
    editor.log.clear();
    textCanvas()->cancelSelectHandle()(text);
    EXPECT_FALSE(project->currentSource());
    EXPECT_NE(panel()->sourceParameter(), text->parameter());
    // A fresh record with the defaults, whose colours follow the text last
    // edited.
    app::SnapwellModel& model = app::SnapwellModel::shareModel();
    EXPECT_EQ(model.textStringColor(), text->parameter()->textParameter()->textColor());
    EXPECT_EQ(panel()->sourceParameter()->textParameter()->textColor(), model.textStringColor());
    model.setTextStringColor(QColor(QStringLiteral("#3B99FC")));
    EXPECT_TRUE(editor.log.contains("trackViewSelectTimeFinish"));
    view->setSource(nullptr);
    EXPECT_TRUE(waitUntil([&] { return view->source() == text; })) << "the view takes the edited text back";
    EXPECT_TRUE(view->isHidden());
}

TEST_F(TextPanelHostTest, ADeletedTextLeavesTheProjectTheRowsAndTheCanvasWithOneUndoStep)
{
    const auto text = addShown(EditorSourceMakers::text(0, 2));
    host.showTextEditView(true, nullptr);

    textCanvas()->deleteHandle()(nullptr);
    EXPECT_TRUE(project->annotations().contains(text));
    EXPECT_FALSE(undo().canUndo());

    canvas.log.clear();
    textCanvas()->deleteHandle()(text);
    EXPECT_FALSE(project->annotations().contains(text));
    EXPECT_FALSE(onRows(text));
    EXPECT_EQ(canvas.log, QStringList{"reload 1"});
    EXPECT_TRUE(undo().canUndo());
    undo().undo();
    EXPECT_FALSE(undo().canUndo()) << "one step";
}

TEST_F(TextPanelHostTest, HandlersDoNothingOnceTheEditorIsGone)
{
    const auto text = addShown(EditorSourceMakers::text(0, 2));
    host.showTextEditView(true, nullptr);
    textCanvas()->selectSource(text);
    owner.reset();
    textCanvas()->deleteHandle()(text);
    panel()->refreshHandler()(true);
    EXPECT_TRUE(project->annotations().contains(text));
    EXPECT_EQ(delay.restarts, 0);
}
