#include "PanelHostFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/ShapeInfoDict.h"
#include "app/editor/ShapePanelHost.h"

using namespace vdtest;
using app::ShapeInfoDict;

namespace {

class ShapePanelHostTest : public PanelHostTest
{
protected:
    ~ShapePanelHostTest() override
    {
        app::SnapwellModel& model = app::SnapwellModel::shareModel();
        model.setShapeColor(QColor(QStringLiteral("#00E7BC")));
        model.setShapeFillColor(Qt::transparent);
    }

    app::ShapeEditView* panel() const { return views.shapeEditView; }
    app::ShapeAreaSelectView* shapeCanvas() const { return views.shapeAreaSelectView; }
    static QStringList texts(const ShapeInfoDict& dict)
    {
        QStringList values;
        for (const QString& key : {ShapeInfoDict::kShapeLineWidthKey, ShapeInfoDict::kShapeStyleKey,
                                   ShapeInfoDict::kShapeOcapityKey, ShapeInfoDict::kShapeLineColorKey,
                                   ShapeInfoDict::kShapeFillColorKey})
            values << dict.value(key).toString();
        return values;
    }

    app::ShapePanelHost host{owner.get(), views, canvas, area, modes, sources, requests, requests, editor};
};

} // namespace

TEST_F(ShapePanelHostTest, TheDictionariesHoldTheModelsShapeDefaultsAsText)
{
    const QVariantList zeros{0, 0, 0, 0};
    for (const ShapeInfoDict& dict : {ShapeInfoDict::initialDict(), ShapeInfoDict::newShapeInfoDict()}) {
        EXPECT_EQ(dict.value(app::EditorSourceKinds::kImageCustomTypeKey),
                  app::EditorSourceKinds::kImageShapeType);
        EXPECT_EQ(dict.value(ShapeInfoDict::kSourceRectKey).toList(), zeros);
        EXPECT_EQ(dict.value(ShapeInfoDict::kPointInfoKey).toList(), zeros);
        EXPECT_EQ(dict.toMap().size(), 8);
    }
    EXPECT_EQ(texts(ShapeInfoDict::initialDict()),
              (QStringList{"4.000000", "0", "1.000000", "#00E7BC", "None"}));
    EXPECT_EQ(texts(ShapeInfoDict::newShapeInfoDict()),
              (QStringList{"4.000000", "0", "1.000000", "#FF00E7BC", "#00000000"}));

    QColor faint(QStringLiteral("#00E7BC"));
    faint.setAlphaF(0.0005f);
    app::SnapwellModel::shareModel().setShapeColor(faint);
    app::SnapwellModel::shareModel().setShapeFillColor(QColor(QStringLiteral("#102030")));
    EXPECT_EQ(ShapeInfoDict::initialDict().value(ShapeInfoDict::kShapeLineColorKey), "None");
    EXPECT_EQ(ShapeInfoDict::initialDict().value(ShapeInfoDict::kShapeFillColorKey), "#102030");
    EXPECT_EQ(ShapeInfoDict::newShapeInfoDict().value(ShapeInfoDict::kShapeLineColorKey), "#0000E7BC");
}

TEST_F(ShapePanelHostTest, WithoutASourcePanelAndCanvasEditOneDictionary)
{
    project->viewStateForViews().scale = 0.75;
    host.showShapeEditView(false, nullptr);

    ASSERT_TRUE(panel());
    ASSERT_TRUE(shapeCanvas()) << "shown whatever the flag says";
    EXPECT_EQ(scroll->widget(), panel());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->delegate(), &requests);
    EXPECT_EQ(shapeCanvas()->delegate(), &requests);
    EXPECT_EQ(shapeCanvas()->parentWidget(), views.editPlayView.data());
    EXPECT_EQ(shapeCanvas()->geometry(), canvas.widget->geometry());
    EXPECT_DOUBLE_EQ(shapeCanvas()->projectScale(), 0.75);
    EXPECT_FALSE(shapeCanvas()->imageSource());
    EXPECT_EQ(texts(panel()->sourceDict()), (QStringList{"4.000000", "0", "1.000000", "#00E7BC", "None"}));

    ShapeInfoDict edited = panel()->sourceDict();
    edited.insert(ShapeInfoDict::kShapeLineWidthKey, QStringLiteral("9.000000"));
    EXPECT_EQ(shapeCanvas()->sourceDict().value(ShapeInfoDict::kShapeLineWidthKey), "9.000000");
    EXPECT_TRUE(shapeCanvas()->sourceDict().isSameDictionary(panel()->sourceDict()));
}

TEST_F(ShapePanelHostTest, WithASourcePanelAndCanvasEditThatShapesOwnDictionary)
{
    const auto shape = addShown(EditorSourceMakers::shape(0, 2));
    host.showShapeEditView(true, shape);

    EXPECT_EQ(shapeCanvas()->imageSource(), shape);
    ShapeInfoDict edited = panel()->sourceDict();
    edited.insert(ShapeInfoDict::kShapeStyleKey, QStringLiteral("2"));
    EXPECT_EQ(shape->parameter()->customParameter().toMap().value(ShapeInfoDict::kShapeStyleKey), "2");
    EXPECT_EQ(shapeCanvas()->sourceDict().value(ShapeInfoDict::kShapeStyleKey), "2");
    EXPECT_EQ(shapeCanvas()->sourceDict().value(app::EditorSourceKinds::kImageCustomTypeKey),
              app::EditorSourceKinds::kImageShapeType);

    // The panel's changes reach the canvas through its refresh as well.
    panel()->setSourceDict(ShapeInfoDict::initialDict());
    panel()->refreshHandle()(panel());
    EXPECT_TRUE(shapeCanvas()->sourceDict().isSameDictionary(panel()->sourceDict()));
}

TEST_F(ShapePanelHostTest, ASavedShapeJoinsTheProjectSelectedWithOneUndoStepAndADeleteLeavesNone)
{
    host.showShapeEditView(true, nullptr);
    const auto shape = EditorSourceMakers::shape(1, 2);
    engine::QVBaseAnnotationItemView* view = itemView(shape);
    views.timeLineView->setOutDrag(true);

    shapeCanvas()->shapeSaveHandle()(shape);
    EXPECT_TRUE(project->annotations().contains(shape));
    EXPECT_TRUE(selectedOnRows(shape));
    EXPECT_TRUE(selections.isEmpty()) << "selected quietly";
    EXPECT_TRUE(view->isHidden()) << "the shape canvas draws it while the tool lasts";
    EXPECT_FALSE(views.timeLineView->outDrag());
    EXPECT_TRUE(panel()->sourceDict().isSameDictionary(ShapeInfoDict::ofSource(shape)));
    EXPECT_TRUE(undo().canUndo());
    undo().undo();
    EXPECT_FALSE(undo().canUndo()) << "one step";

    undo().clearActions();
    const auto drawn = addShown(EditorSourceMakers::shape(0, 2));
    canvas.log.clear();
    shapeCanvas()->deleteSourceHandle()(drawn);
    EXPECT_FALSE(project->annotations().contains(drawn));
    EXPECT_FALSE(onRows(drawn));
    EXPECT_FALSE(undo().canUndo()) << "the canvas's delete leaves no step";
    EXPECT_TRUE(canvas.log.isEmpty()) << "nor reloads the canvas";
}

TEST_F(ShapePanelHostTest, PicksAndCancelsSetThePanelsDictionary)
{
    const auto shape = addShown(EditorSourceMakers::shape(0, 2));
    engine::QVBaseAnnotationItemView* view = itemView(shape);
    host.showShapeEditView(true, nullptr);

    shapeCanvas()->selectHandle()(shape);
    EXPECT_TRUE(panel()->sourceDict().isSameDictionary(ShapeInfoDict::ofSource(shape)));

    project->setCurrentSource(shape);
    shapeCanvas()->cancelSelectHandle()();
    EXPECT_FALSE(project->currentSource());
    EXPECT_EQ(texts(panel()->sourceDict()),
              (QStringList{"4.000000", "0", "1.000000", "#FF00E7BC", "#00000000"}));

    view->setSource(nullptr);
    view->setHidden(false);
    shapeCanvas()->refreshHandle()(shape);
    EXPECT_EQ(view->source(), shape);
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(selectedOnRows(shape));
}

TEST_F(ShapePanelHostTest, ShowingAgainReusesTheViewsAndLeavingDeletesThem)
{
    host.removeShapeEditView();
    host.showShapeEditView(true, nullptr);
    const QPointer<app::ShapeEditView> firstPanel = panel();
    const QPointer<app::ShapeAreaSelectView> firstCanvas = shapeCanvas();
    host.showShapeEditView(true, nullptr);
    EXPECT_EQ(panel(), firstPanel.data());
    EXPECT_EQ(shapeCanvas(), firstCanvas.data());

    host.removeShapeEditView();
    EXPECT_FALSE(panel());
    EXPECT_FALSE(shapeCanvas());
    EXPECT_FALSE(scroll->widget());
    EXPECT_TRUE(waitDeleted(firstPanel));
    EXPECT_TRUE(waitDeleted(firstCanvas));
    host.showShapeEditView(true, nullptr);
    EXPECT_TRUE(panel() && shapeCanvas());
}

TEST_F(ShapePanelHostTest, InputOnThePanelOrTheCanvasPausesPlayback)
{
    host.showShapeEditView(true, nullptr);
    for (const auto& begin : {panel()->beginInputHandle(), shapeCanvas()->beginInputHandle()}) {
        modes.setIsPlaying(true);
        ASSERT_TRUE(views.operatePlayToolView->isPlaying());
        begin();
        EXPECT_FALSE(views.operatePlayToolView->isPlaying());
        begin();
        EXPECT_FALSE(views.operatePlayToolView->isPlaying()) << "a pause while paused stays paused";
    }
}
