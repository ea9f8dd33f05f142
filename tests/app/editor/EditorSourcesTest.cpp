#include "EditorLogicFixture.h"
#include "EditorSourceMakers.h"

#include "app/editor/EditorOverlayRequests.h"
#include "app/editor/EditorSources.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/SourceViewFetch.h"
#include "app/editor/timeline/SourceView.h"

#include <memory>

using namespace vdtest;
using app::EditorSources;

namespace {

class EditorSourcesTest : public EditorItemsTest
{
protected:
    ~EditorSourcesTest() override { app::QVUndoManager::defaultManager().clearActions(); }

    int clipViewsOf(const engine::QVSourcePtr& source) const
    {
        int count = 0;
        for (const app::SourceView* view : views.trackView->findChildren<app::SourceView*>())
            count += view->source() == source;
        return count;
    }

    QObject owner;
    app::SourceViewFetch fetch{&owner, canvas};
    EditorSources sources{views, canvas, editor};
    app::EditorOverlayRequests requests{views, canvas, sources, fetch};
};

} // namespace

TEST_F(EditorSourcesTest, AClickOnTheTextCanvasMakesAnEmptyTextThereJustBeforeThePlayHead)
{
    struct Case
    {
        const char* name;
        QPointF point;
        double scale;
        double time;
        QRectF frame;
        double start;
    } cases[] = {
        {"half scale", {110, 150}, 0.5, 0.005, {210, 250, 300, 50}, 0},
        {"full scale", {110, 150}, 1, 2.5, {100, 100, 300, 50}, 2.49},
        {"an unfitted canvas counts as full scale", {40, 60}, 0, 1, {30, 10, 300, 50}, 0.99},
    };
    auto style = std::make_shared<engine::QVSourceParameter>();
    style->setOpacity(0.25);
    views.textEditInfoView->setSourceParameter(style);
    views.textEditInfoView->setAnimationType(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project->viewStateForViews().scale = float(c.scale);
        canvas.time = c.time;
        canvas.log.clear();
        editor.log.clear();
        selections.clear();
        app::QVUndoManager::defaultManager().clearActions();

        const engine::QVTextSourcePtr text = requests.inputTextViewRequestNewSourceWithPoint(c.point);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), QString());
        EXPECT_EQ(text->baseFrame(), c.frame);
        EXPECT_NEAR(text->startTime(), c.start, 1e-9);
        EXPECT_EQ(text->animationTextType(), 3);
        ASSERT_TRUE(text->parameter());
        EXPECT_NE(text->parameter(), style) << "the panel keeps its own record";
        EXPECT_FLOAT_EQ(text->parameter()->opacity(), 0.25f);
        EXPECT_TRUE(project->annotations().contains(text));
        EXPECT_EQ(clipViewsOf(text), 1);
        ASSERT_TRUE(views.trackView->selectedSourceView());
        EXPECT_EQ(views.trackView->selectedSourceView()->source(), text);
        EXPECT_TRUE(selections.isEmpty()) << "selected quietly";
        EXPECT_EQ(canvas.log, QStringList{"reload 1"});
        EXPECT_EQ(editor.log, QStringList{"updatePreviewStatus"});
        EXPECT_TRUE(app::QVUndoManager::defaultManager().canUndo()) << "the new text is one undo step";
    }
}

TEST_F(EditorSourcesTest, AHandedBackSourceReplacesItsEntryAndANewOneJoinsTheRows)
{
    const auto kept = EditorSourceMakers::text(0, 4);
    EditorSourceMakers::add(project, kept);
    views.trackView->setProject(project);
    engine::QVBaseAnnotationItemView* keptView = itemView(kept);
    kept->setBaseFrame(QRectF(10, 20, 300, 50));
    views.timeLineView->setDuration(project->duration());

    struct Case
    {
        const char* name;
        engine::QVSourcePtr source;
        bool needSelect;
        bool withResponed;
        bool undo;
        int row;
        bool selected;
        int callbacks;
        QString reload;
    };
    const auto restored = EditorSourceMakers::text(1, 2);
    restored->setAnnotaionLayerIndex(4);
    const auto placed = EditorSourceMakers::text(1, 2);
    placed->setAnnotaionLayerIndex(4);
    const auto told = EditorSourceMakers::music(6, 6);
    const auto quiet = EditorSourceMakers::drawing(12, 1);
    const Case cases[] = {
        {"handed back", kept, true, true, false, 0, false, 0, "reload 1"},
        // Back on the object row its index names.
        {"restored by undo", restored, false, false, true, 4, false, 0, "reload 1"},
        // On a new object row after the others.
        {"placed by the rows", placed, false, false, false, 5, false, 0, "reload 1"},
        {"selected with the callback", told, true, true, false, 0, true, 1, "reload 1"},
        {"selected quietly", quiet, true, false, false, 6, true, 0, "reload 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.trackView->diselectAllViewsWithoutRespond();
        selections.clear();
        canvas.log.clear();
        sources.projectRefreshSource(c.source, c.needSelect, c.withResponed, c.undo);
        EXPECT_TRUE(project->annotations().contains(c.source));
        EXPECT_EQ(project->annotations().count(c.source), 1);
        EXPECT_EQ(clipViewsOf(c.source), 1) << "one clip view however often it comes";
        EXPECT_EQ(views.trackView->rowOfSource(c.source), c.row);
        const app::SourceView* selected = views.trackView->selectedSourceView();
        EXPECT_EQ(selected && selected->source() == c.source, c.selected);
        EXPECT_EQ(selections.size(), c.callbacks);
        EXPECT_EQ(canvas.log, QStringList{c.reload});
        EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), project->duration());
        EXPECT_DOUBLE_EQ(views.timeLineView->duration(), project->duration());
    }
    EXPECT_EQ(keptView->source(), kept);
    EXPECT_DOUBLE_EQ(project->duration(), 13) << "the drawing at 12 s for 1 s lengthens the project";
}

TEST_F(EditorSourcesTest, AMainClipIsLeftToItsCallerAndReloadsEverything)
{
    const auto second = videoSource(QStringLiteral("second.mp4"));
    second->setDuration(3);
    ASSERT_TRUE(project->addSource(second, 10, 0, engine::QVProject::QVSourceHandleTypeNone));
    const qsizetype annotations = project->annotations().size();
    sources.projectRefreshSource(second);
    EXPECT_EQ(project->annotations().size(), annotations);
    EXPECT_EQ(views.trackView->rowOfSource(second), 0);
    EXPECT_EQ(canvas.log, QStringList{"reload 0"});
    ASSERT_TRUE(views.trackView->selectedSourceView());
    EXPECT_EQ(views.trackView->selectedSourceView()->source(), second);
}

TEST_F(EditorSourcesTest, AddingQuietlyTakesOnlySourcesTheProjectLacks)
{
    const auto text = EditorSourceMakers::text(2, 3);
    sources.addSourceToProjectWithoutRespond(text);
    EXPECT_TRUE(project->annotations().contains(text));
    EXPECT_EQ(views.trackView->selectedSourceView()->source(), text);
    EXPECT_TRUE(selections.isEmpty());
    EXPECT_EQ(canvas.log, QStringList{"reload 1"});
    EXPECT_EQ(editor.log, QStringList{"updatePreviewStatus"});

    canvas.log.clear();
    editor.log.clear();
    views.operatePlayToolView->setDuration(0);
    sources.addSourceToProjectWithoutRespond(text);
    EXPECT_EQ(clipViewsOf(text), 1);
    EXPECT_TRUE(canvas.log.isEmpty());
    EXPECT_TRUE(editor.log.isEmpty());
    EXPECT_DOUBLE_EQ(views.operatePlayToolView->duration(), project->duration()) << "the duration in any case";
}

TEST_F(EditorSourcesTest, TheSourcesUnderThePlayHeadIncludeTheirStartAndLeaveTheirEnd)
{
    const auto first = EditorSourceMakers::text(1, 2);
    const auto music = EditorSourceMakers::music(0, 10);
    const auto second = EditorSourceMakers::text(2, 2);
    for (const auto& source : {first, music, second})
        EditorSourceMakers::add(project, source);
    struct Case
    {
        double time;
        QList<engine::QVSourcePtr> texts;
    } cases[] = {
        {0.999, {}},
        {1, {first}},
        {2, {first, second}},
        {3, {second}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        views.operatePlayToolView->setCurrentTime(c.time);
        EXPECT_EQ(sources.returnCurrentTimeSourcesWithSourceType(engine::QVSource::TextSource), c.texts);
    }
    EXPECT_EQ(sources.returnCurrentTimeSourcesWithSourceType(engine::QVSource::AudioSource),
              QList<engine::QVSourcePtr>{music});
}

TEST_F(EditorSourcesTest, TheOverlaysViewsShowAgainAndLoseTheirSelection)
{
    const auto first = EditorSourceMakers::text(0, 2);
    const auto second = EditorSourceMakers::shape(0, 2);
    const auto unmade = EditorSourceMakers::text(0, 2);
    for (const auto& source : {first, second, unmade})
        EditorSourceMakers::add(project, source);
    engine::QVBaseAnnotationItemView* firstView = itemView(first);
    engine::QVBaseAnnotationItemView* secondView = itemView(second);
    editor.viewsFrom = &canvas;
    for (auto* view : {firstView, secondView}) {
        view->setHidden(true);
        view->setIsSelected(true);
        view->contentView()->setHidden(true);
    }

    sources.showAllAnnotItemViewsExceptSource(second);
    EXPECT_FALSE(firstView->isHidden());
    EXPECT_TRUE(secondView->isHidden()) << "the one named stays as it is";
    EXPECT_EQ(editor.log.count("fetchSource"), 2) << "the view not made yet is waited for";
    sources.showAllAnnotItemViewsExceptSource(nullptr);
    EXPECT_FALSE(secondView->isHidden());

    sources.deSelectAllAnnotItemViews();
    for (auto* view : {firstView, secondView}) {
        EXPECT_FALSE(view->isSelected());
        EXPECT_FALSE(view->contentView()->isHidden());
    }
}
