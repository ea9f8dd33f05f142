#include "engine/annotation/QVBaseItemView.h"

#include "AnnotationItemFixture.h"

#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

// A 200 x 50 source at (100, 100) and a band of 4 (width 3 + line 1), the
// shared configuration put back afterwards.
class BaseItemViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedLook = annotationtest::useItemTestBand();
        source->setBaseFrame(QRectF(100, 100, 200, 50));
        source->setScalePoint(QPointF(1, 1));
    }
    void TearDown() override
    {
        QVSourceItemViewConfig::defaultConfig() = m_savedLook;
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    // The view on the source at `scale`, placed without going through the project.
    void place(QVBaseItemView& view, float scale)
    {
        view.setSource(source);
        view.setScale(scale);
    }

    std::shared_ptr<QVSource> source = std::make_shared<QVSource>();

private:
    QVSourceItemViewConfig m_savedLook;
};

void expectRectNear(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

} // namespace

TEST_F(BaseItemViewTest, PlacesTheBaseFrameAtScaleWithTheBandAndConvertsBack)
{
    QVBaseItemView view;
    place(view, 0.5f);
    expectRectNear(view.frame(), QRectF(46, 46, 108, 33));
    EXPECT_EQ(view.frameRotation(), 0);
    EXPECT_EQ(view.alphaValue(), 1);
    expectRectNear(view.viewFrameToBaseFrame(QRectF(46, 46, 108, 33)), QRectF(100, 100, 200, 50));
    // The content fills the item less the band.
    expectRectNear(view.contentView()->frame(), QRectF(4, 4, 100, 25));
    expectRectNear(view.addBorder(QRectF(10, 10, 20, 20)), QRectF(6, 6, 28, 28));
    expectRectNear(view.removeBorder(QRectF(10, 10, 20, 20)), QRectF(14, 14, 12, 12));
}

TEST_F(BaseItemViewTest, TurnsAboutTheAnchorAndConvertsBackWithIt)
{
    source->parameter()->setAnchorPoint(QPointF(100, 25));
    platform::LayerView canvas(QRectF(0, 0, 400, 400));
    QVBaseItemView view;
    canvas.addSubview(&view);
    place(view, 0.5f);
    const QRectF unturned = view.frame();
    const QPointF pivot(0.5 * unturned.width(), 0.5 * unturned.height());
    const QPointF anchorBefore = unturned.topLeft() + pivot;
    expectRectNear(unturned, QRectF(-4, 33.5, 108, 33));
    expectRectNear(view.viewFrameToBaseFrame(unturned), QRectF(100, 100, 200, 50));

    source->parameter()->setRotate(90);
    view.updateFrameWithKeyframe();
    EXPECT_EQ(view.angle(), 90.0f);
    EXPECT_EQ(view.frameRotation(), 90);
    EXPECT_NEAR(view.bounds().width(), 108, 1e-4);
    EXPECT_NEAR(view.bounds().height(), 33, 1e-4);
    const QPointF anchorAfter = view.convertPoint(pivot, &canvas);
    EXPECT_NEAR(anchorAfter.x(), anchorBefore.x(), 1e-3);
    EXPECT_NEAR(anchorAfter.y(), anchorBefore.y(), 1e-3);
}

TEST_F(BaseItemViewTest, ReadsKeyFramesAtTheTimeSinceTheSourceStarts)
{
    source->setStartTime(10);
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(0, 0), source, 1, 0, true);
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(100, 25), source, 1, 10, true);
    KeyValuesModel::setKeyFrameParameterWithValue(0.25, source, 5, 10, true);
    QVBaseItemView view;
    place(view, 0.5f);
    view.setCurrentTime(10);
    expectRectNear(view.frame(), QRectF(-4, 33.5, 108, 33));
    EXPECT_NEAR(view.alphaValue(), 0.25, 1e-6);
    view.setCurrentTime(0);
    expectRectNear(view.frame(), QRectF(46, 46, 108, 33));
}

TEST_F(BaseItemViewTest, TakesScaleAndHiddenFromTheProjectWhenGivenASource)
{
    auto project = QVProject::create();
    project->viewStateForViews().scale = 2;
    QVProjectManager::defaultManager().setCurrentProject(project);
    source->setHidden(true);
    QVBaseItemView view;
    view.setSource(source);
    EXPECT_EQ(view.scale(), 2.0f);
    EXPECT_TRUE(view.isHidden());
    expectRectNear(view.frame(), QRectF(196, 196, 408, 108));
}

TEST_F(BaseItemViewTest, IgnoresRectanglesAndAnglesThatAreNotUsable)
{
    QVBaseItemView view(QRectF(0, 0, 50, 50));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        QRectF frame;
        bool applied;
    };
    const Case cases[] = {
        {QRectF(1, 2, 1, 30), false},    {QRectF(1, 2, 1.5, 30), true}, {QRectF(1, 2, 30, 0.5), false},
        {QRectF(nan, 2, 30, 30), false}, {QRectF(3, 4, 30, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.x() << "," << c.frame.width() << "x" << c.frame.height());
        const QRectF before = view.frame();
        view.setFrame(c.frame);
        EXPECT_EQ(view.frame(), c.applied ? c.frame : before);
    }

    place(view, 0.5f);
    const QRectF placed = view.frame();
    source->parameter()->setRotate(float(nan));
    source->parameter()->setOpacity(0.5f);
    view.updateFrameWithKeyframe();
    EXPECT_EQ(view.frame(), placed);
    EXPECT_EQ(view.alphaValue(), 1);
    EXPECT_TRUE(std::isnan(view.angle()));
}

TEST_F(BaseItemViewTest, BandWidensForAnimationPreview)
{
    struct Case
    {
        std::int64_t animationType;
        std::int64_t cycleType;
        std::int64_t baseType;
        double band;
    };
    // 200 x 50 source.
    const Case cases[] = {
        {2, 1, 0, 25}, {2, 2, 0, 100}, {2, 3, 0, 100}, {2, 9, 0, 0},   {1, 0, 2, 100}, {1, 0, 3, 100},
        {1, 0, 4, 25}, {1, 0, 5, 25},  {1, 0, 6, 260}, {1, 0, 7, 260}, {1, 0, 1, 0},   {3, 0, 2, 0},
    };
    QVBaseItemView view;
    view.setSource(source);
    QVAnimation& animation = *source->animation();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animationType << "/" << c.cycleType << "/" << c.baseType);
        animation.setAnimationType(c.animationType);
        animation.setAnimationTypeCycleType(c.cycleType);
        animation.setInAnimationTypeBaseType(c.baseType);
        view.setAnimationTypeBaseType(c.baseType);
        view.setState(QVBaseItemView::StateAnimationPreview);
        EXPECT_DOUBLE_EQ(view.borderWidth(), c.band);
        view.setState(QVBaseItemView::StateSelected);
        EXPECT_DOUBLE_EQ(view.borderWidth(), 4);
    }
}

TEST_F(BaseItemViewTest, MirrorsTheContentAsTheSourceAsks)
{
    source->setBaseFrame(QRectF(0, 0, 300, 100));
    QVBaseItemView view;
    place(view, 1.0f);
    ASSERT_NEAR(view.contentView()->bounds().width(), 300, 1e-6);
    QVRenderParameter& render = *source->parameter()->renderParameter();

    struct Case
    {
        bool horizontal;
        bool vertical;
        QPointF origin;
        QPointF far;
    };
    // Where the content's (0, 0) and (300, 100) land.
    const Case cases[] = {
        {true, false, QPointF(300, 0), QPointF(0, 100)},
        {false, true, QPointF(0, 100), QPointF(300, 0)},
        {true, true, QPointF(300, 100), QPointF(0, 0)},
        {false, false, QPointF(0, 0), QPointF(300, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << c.vertical);
        render.setIsHorizontalMirror(c.horizontal);
        render.setIsVerticalMirror(c.vertical);
        view.refreshUI();
        const QTransform t = view.contentView()->sublayerTransform();
        EXPECT_EQ(t.map(QPointF(0, 0)), c.origin);
        EXPECT_EQ(t.map(QPointF(300, 100)), c.far);
    }
    EXPECT_TRUE(view.contentView()->sublayerTransform().isIdentity());
}
