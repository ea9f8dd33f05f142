#include "QVDrawViewTestSupport.h"

#include "render/ESImageRender.h"
#include "view/LeafDrawView.h"

#include <gtest/gtest.h>

namespace {

using inkpane::QVDrawView;
using qvdrawviewtest::makeView;

class QVDrawViewSettingsTest : public qvdrawviewtest::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (IsSkipped())
            return;
        view = makeView(96, 64);
        ASSERT_TRUE(view);
    }

    qvdrawviewtest::ViewPtr view;
};

struct QVDrawViewSettingsClamp
{
    const char* name;
    void (QVDrawView::*set)(float);
    float (QVDrawView::*get)() const;
    float given;
    float kept;
};

TEST_F(QVDrawViewSettingsTest, SettersKeepValuesWithinTheirRanges)
{
    const QVDrawViewSettingsClamp cases[] = {
        {"radius below", &QVDrawView::setRadius, &QVDrawView::radius, 1.0f, 2.0f},
        {"radius above", &QVDrawView::setRadius, &QVDrawView::radius, 5000.0f, 1280.0f},
        {"radius inside", &QVDrawView::setRadius, &QVDrawView::radius, 40.5f, 40.5f},
        {"opacity", &QVDrawView::setOpacity, &QVDrawView::opacity, -0.5f, 0.0f},
        {"flow", &QVDrawView::setFlow, &QVDrawView::flow, 1.5f, 1.0f},
        {"minRadius", &QVDrawView::setMinRadius, &QVDrawView::minRadius, 2.0f, 1.0f},
        {"maxRadius", &QVDrawView::setMaxRadius, &QVDrawView::maxRadius, -1.0f, 0.0f},
        {"startRadius", &QVDrawView::setStartRadius, &QVDrawView::startRadius, 3.0f, 1.0f},
        {"endRadius", &QVDrawView::setEndRadius, &QVDrawView::endRadius, 0.4f, 0.4f},
        {"speedSencitive", &QVDrawView::setSpeedSencitive, &QVDrawView::speedSencitive, 7.0f, 1.0f},
        {"hardness", &QVDrawView::setHardness, &QVDrawView::hardness, -2.0f, 0.0f},
        {"roundness", &QVDrawView::setRoundness, &QVDrawView::roundness, 1.2f, 1.0f},
        {"moistQuantity", &QVDrawView::setMoistQuantity, &QVDrawView::moistQuantity, 9.0f, 1.0f},
        {"loadQuantity", &QVDrawView::setLoadQuantity, &QVDrawView::loadQuantity, -9.0f, 0.0f},
        {"mixQuantity", &QVDrawView::setMixQuantity, &QVDrawView::mixQuantity, 0.7f, 0.7f},
        {"pointsDistance", &QVDrawView::setPointsDistance, &QVDrawView::pointsDistance, 0.0f, 0.01f},
        {"slPointsDistance", &QVDrawView::setSlPointsDistance, &QVDrawView::slPointsDistance, 0.0f, 0.01f},
        {"minRoundness above", &QVDrawView::setMinRoundness, &QVDrawView::minRoundness, 2.0f, 1.0f},
        {"minRoundness below", &QVDrawView::setMinRoundness, &QVDrawView::minRoundness, 0.0f, 0.01f},
        {"minFlow", &QVDrawView::setMinFlow, &QVDrawView::minFlow, 0.0f, 0.0001f},
        {"maxFlow", &QVDrawView::setMaxFlow, &QVDrawView::maxFlow, -1.0f, 0.0001f},
        {"smudgeControlValue", &QVDrawView::setSmudgeControlValue, &QVDrawView::smudgeControlValue, 0.5f,
         1.0f},
        {"gaussianRadius", &QVDrawView::setGaussianRadius, &QVDrawView::gaussianRadius, 0.0f, 1.0f},
        {"distributionCount", &QVDrawView::setDistributionCount, &QVDrawView::distributionCount, 0.0f, 1.0f},
        {"slRadius", &QVDrawView::setSlRadius, &QVDrawView::slRadius, 0.25f, 1.0f},
        // Values without a range are kept as given.
        {"sensitivity", &QVDrawView::setSensitivity, &QVDrawView::sensitivity, -3.0f, -3.0f},
    };
    for (const QVDrawViewSettingsClamp& c : cases) {
        SCOPED_TRACE(c.name);
        ((*view).*c.set)(c.given);
        EXPECT_FLOAT_EQ(((*view).*c.get)(), c.kept);
    }
    // The leaf overlay's blur takes the clamped size as well.
    EXPECT_FLOAT_EQ(view->leafDrawView()->gaussianRadius(), 1.0f);
}

struct QVDrawViewSettingsRelation
{
    const char* name;
    std::size_t type;
    float relationValue;
    float radius;
    float slRadius;
};

// The sub line's radius follows the main radius by the relation.
TEST_F(QVDrawViewSettingsTest, TheSubLineRadiusFollowsTheMainRadius)
{
    const QVDrawViewSettingsRelation cases[] = {
        {"times a half", 2, 0.5f, 40.0f, 20.0f}, {"times, at least one", 2, 0.001f, 40.0f, 1.0f},
        {"plus", 1, 10.0f, 40.0f, 50.0f},        {"plus, at least one", 1, -50.0f, 40.0f, 1.0f},
        {"no relation", 0, 3.0f, 40.0f, 7.0f},
    };
    for (const QVDrawViewSettingsRelation& c : cases) {
        SCOPED_TRACE(c.name);
        view->setSlRadiusRelationType(0);
        view->setSlRadius(7.0f);
        view->setSlRadiusRelationType(c.type);
        view->setRelationValue(c.relationValue);
        view->setRadius(c.radius);
        EXPECT_FLOAT_EQ(view->slRadius(), c.slRadius);
    }
}

// Setting the sub-line radius or the relation type derives the relation
// value that reproduces the present radii.
TEST_F(QVDrawViewSettingsTest, TheRelationValueFollowsTheSubLineRadius)
{
    view->setRadius(32.0f);
    view->setSlRadius(16.0f);
    view->setSlRadiusRelationType(2);
    EXPECT_FLOAT_EQ(view->relationValue(), 0.5f);
    view->setSlRadius(48.0f);
    EXPECT_FLOAT_EQ(view->relationValue(), 1.5f);
    view->setRadius(64.0f);
    EXPECT_FLOAT_EQ(view->slRadius(), 96.0f);

    view->setSlRadiusRelationType(1);
    EXPECT_FLOAT_EQ(view->relationValue(), 32.0f);
    view->setSlRadius(70.0f);
    EXPECT_FLOAT_EQ(view->relationValue(), 6.0f);
    view->setRadius(10.0f);
    EXPECT_FLOAT_EQ(view->slRadius(), 16.0f);
}

TEST_F(QVDrawViewSettingsTest, GivenTipImagesReplaceTheGeneratedTipForGood)
{
    view->setRadius(20.0f);
    ASSERT_EQ(view->textureImages().size(), 1);
    EXPECT_EQ(view->textureImages().first().size(), QSize(20, 20));
    view->setTextureType(2);
    view->setTextureControlValue(0.5f);
    EXPECT_EQ(view->textureImages().first().size(), QSize(20, 20));

    // An empty list changes nothing.
    const QImage generated = view->textureImages().first();
    view->setTextureImages({});
    EXPECT_EQ(view->textureType(), 2);
    EXPECT_EQ(view->textureImages().first(), generated);

    QImage tip(12, 12, QImage::Format_RGBA8888_Premultiplied);
    tip.fill(Qt::white);
    view->setTextureImages({tip});
    EXPECT_EQ(view->textureType(), 0);
    view->setRadius(50.0f);
    view->setHardness(1.0f);
    ASSERT_EQ(view->textureImages().size(), 1);
    EXPECT_EQ(view->textureImages().first(), tip);

    // Choosing a generated tip again brings it back at the present radius.
    view->setTextureType(1);
    EXPECT_EQ(view->textureImages().first().size(), QSize(50, 50));
}

TEST_F(QVDrawViewSettingsTest, ABlendShaderTextSelectsItsBlendTypeOrTheNormalOne)
{
    view->setBlendFragmentShaderString(inkpane::ESImageRender::multiplyFSHString());
    EXPECT_EQ(view->blendType(), 8);
    EXPECT_EQ(view->blendFragmentShaderString(), inkpane::ESImageRender::multiplyFSHString());

    view->setBlendFragmentShaderString(QStringLiteral("void main() {}"));
    EXPECT_EQ(view->blendType(), 1);
    // The property holds the text the canvas really draws with.
    EXPECT_EQ(view->blendFragmentShaderString(), inkpane::ESImageRender::normalFSHString());
}

struct QVDrawViewSettingsKind
{
    int brushType;
    bool isDebug;
    bool recognition;
    bool isSmudgeType;
    bool needColorTendency;
};

TEST_F(QVDrawViewSettingsTest, TheBrushKindFollowsTypeDebugAndRecognition)
{
    const QVDrawViewSettingsKind cases[] = {
        {0, false, false, false, true},
        {3, false, false, true, false},
        {3, true, false, false, false},
        // In recognition mode the smudge brush draws with the line renderer.
        {3, false, true, false, false},
        {4, false, false, false, true},
        {7, false, false, false, true},
    };
    for (const QVDrawViewSettingsKind& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.brushType << " debug " << c.isDebug << " recognition " << c.recognition);
        view->setIsDebug(c.isDebug);
        view->setEnableRecogition(c.recognition);
        view->setBrushType(c.brushType);
        EXPECT_EQ(view->isSmudgeType(), c.isSmudgeType);
        EXPECT_EQ(view->needColorTendency(), c.needColorTendency);
        // The leaf overlay shows for the leaf brush only.
        EXPECT_EQ(view->leafDrawView()->isVisibleTo(view.get()), c.brushType == 4);
    }
}

// The smudge brush switches the sub line off, and it stays off until the
// host enables it again.
TEST_F(QVDrawViewSettingsTest, TheSmudgeBrushSwitchesTheSubLineOff)
{
    view->setRepeatedlyRenderEnabled(true);
    EXPECT_TRUE(view->needRepeatedlyRender());
    view->setBrushType(3);
    EXPECT_FALSE(view->repeatedlyRenderEnabled());
    EXPECT_FALSE(view->needRepeatedlyRender());
    view->setBrushType(0);
    EXPECT_FALSE(view->needRepeatedlyRender());
    view->setRepeatedlyRenderEnabled(true);
    EXPECT_TRUE(view->needRepeatedlyRender());
}

TEST_F(QVDrawViewSettingsTest, TheLeafOverlayPaintsTheColourAtTheFlow)
{
    view->setRenderColor(QColor(200, 40, 10));
    view->setFlow(0.5f);
    EXPECT_NEAR(view->leafDrawView()->renderColor().alphaF(), 0.5, 0.01);
    EXPECT_EQ(view->leafDrawView()->renderColor().rgb(), QColor(200, 40, 10).rgb());
    EXPECT_EQ(view->renderColor(), QColor(200, 40, 10));
    EXPECT_FLOAT_EQ(view->flow(), 0.5f);
    view->setRenderColor(QColor(0, 0, 255));
    EXPECT_NEAR(view->leafDrawView()->renderColor().alphaF(), 0.5, 0.01);
}

// Recognition replaces a stroke by a shape and so needs the canvas of before
// the stroke: without automatic marks it is taken when recognition starts.
TEST_F(QVDrawViewSettingsTest, RecognitionTakesASnapshotUnlessMarksKeepOne)
{
    view->clearWithColor(QColor(255, 0, 0), true);
    ASSERT_TRUE(view->curImageData().isEmpty());
    view->setAutoMark(true);
    view->setEnableRecogition(true);
    EXPECT_TRUE(view->curImageData().isEmpty());

    view->setEnableRecogition(false);
    view->setAutoMark(false);
    view->setEnableRecogition(true);
    const QByteArray snapshot = view->curImageData();
    ASSERT_EQ(snapshot.size(), 96 * 64 * 4);
    EXPECT_EQ(snapshot.mid(0, 4), QByteArray("\xff\x00\x00\xff", 4));
    EXPECT_EQ(snapshot.right(4), QByteArray("\xff\x00\x00\xff", 4));
}

} // namespace
