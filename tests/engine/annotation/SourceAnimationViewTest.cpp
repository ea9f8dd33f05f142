#include "engine/annotation/QVSourceAnimationView.h"
#include "engine/model/QVTextSource.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// A 10 s text source whose record starts with no animation.
std::shared_ptr<QVTextSource> srcAnimViewTestText()
{
    auto text = QVTextSource::create();
    text->setText(QStringLiteral("Hello"));
    text->setDuration(10);
    text->setBaseFrame(QRectF(0, 0, 200, 50));
    text->setScalePoint(QPointF(1, 1));
    return text;
}

struct SrcAnimViewTestPhase
{
    double time;
    double aspect;
    std::int64_t baseType;
    bool isEntrance;
};

void expectSrcAnimViewPhases(QVSourceAnimationView& view, std::initializer_list<SrcAnimViewTestPhase> phases)
{
    for (const SrcAnimViewTestPhase& p : phases) {
        SCOPED_TRACE(p.time);
        view.updateWithTime(p.time);
        EXPECT_DOUBLE_EQ(view.currentTime(), p.time);
        EXPECT_NEAR(view.aspect(), p.aspect, 1e-12);
        EXPECT_EQ(view.animationTypeBaseType(), p.baseType);
        EXPECT_EQ(view.isEntrance(), p.isEntrance);
    }
}

} // namespace

TEST(SourceAnimationViewPhase, EntranceRestAndExitWindows)
{
    auto text = srcAnimViewTestText();
    QVAnimation& record = *text->animation();
    record.setAnimationType(QVAnimation::EntranceAndExit);
    record.setInAnimationTypeBaseType(BaseTypeEnlarge);
    record.setOutAnimationTypeBaseType(BaseTypeShrink);
    record.setInAnimationDuration(1);
    record.setOutAnimationDuration(2);

    QVSourceAnimationView view(QRectF(0, 0, 200, 50));
    view.setState(QVSourceAnimationView::kOffscreenState);
    view.setSource(text);
    EXPECT_EQ(view.animationType(), QVAnimation::EntranceAndExit);
    EXPECT_EQ(view.animationTypeBaseType(), BaseTypeEnlarge);
    // Durations are copied once; the types are read at every step.
    record.setInAnimationDuration(5);
    record.setOutAnimationTypeBaseType(BaseTypeAlpha);
    expectSrcAnimViewPhases(view, {
                                      {0, 0, BaseTypeEnlarge, true},
                                      {0.5, 0.5, BaseTypeEnlarge, true},
                                      {1, 1, BaseTypeEnlarge, true}, // the end of the entrance is still in it
                                      {5, 1, BaseTypeNone, true},    // at rest between the two
                                      {8, 0, BaseTypeAlpha, false},
                                      {9, 0.5, BaseTypeAlpha, false},
                                      {10, 1, BaseTypeAlpha, false},
                                  });

    // Overlapping phases: the entrance wins.
    view.setInAnimationDuration(6);
    view.setOutAnimationDuration(6);
    expectSrcAnimViewPhases(view, {{5, 5.0 / 6, BaseTypeEnlarge, true}, {7, 0.5, BaseTypeAlpha, false}});

    // A phase of no length is over as soon as it starts.
    view.setInAnimationDuration(0);
    view.setOutAnimationDuration(0);
    expectSrcAnimViewPhases(view, {{0, 1, BaseTypeEnlarge, true}, {10, 1, BaseTypeAlpha, false}});
}

TEST(SourceAnimationViewPhase, CyclesPlayThenRestForTheInterval)
{
    auto text = srcAnimViewTestText();
    QVAnimation& record = *text->animation();
    record.setAnimationType(QVAnimation::Cycle);
    record.setAnimationTypeCycleType(CycleTypeHeartbeat);
    record.setCycleAnimationDuration(2);
    record.setIntervalDuration(1);

    QVSourceAnimationView view(QRectF(0, 0, 200, 50));
    view.setSource(text);
    EXPECT_EQ(view.animationTypeCycleType(), CycleTypeHeartbeat);
    expectSrcAnimViewPhases(view, {
                                      {0, 0, 0, false},
                                      {1, 0.5, 0, false},
                                      {2.5, 1, 0, false}, // resting
                                      {3.5, 0.25, 0, false},
                                      {6.5, 0.25, 0, false},
                                  });
    view.setIntervalDuration(0);
    expectSrcAnimViewPhases(view, {{2, 0, 0, false}, {3, 0.5, 0, false}});
    view.setCycleAnimationDuration(0);
    expectSrcAnimViewPhases(view, {{0, 1, 0, false}, {0.7, 1, 0, false}});
}

TEST(SourceAnimationViewPhase, SpecialTextHoldsItsTypeAfterThePhaseAndOtherTypesStayAtZero)
{
    auto text = srcAnimViewTestText();
    QVAnimation& record = *text->animation();
    record.setAnimationType(QVAnimation::SpecialText);
    record.setSpecialTextType(SpecialTypePrinter);
    record.setSpecialTextDuration(2);

    QVSourceAnimationView late(QRectF(0, 0, 200, 50));
    late.setSource(text);
    late.updateWithTime(3);
    // First seen after its phase: never entered, drawn at rest.
    EXPECT_EQ(late.animationTypeSpecialType(), 0);
    EXPECT_DOUBLE_EQ(late.aspect(), 1);

    QVSourceAnimationView view(QRectF(0, 0, 200, 50));
    view.setSource(text);
    view.updateWithTime(1);
    EXPECT_EQ(view.animationTypeSpecialType(), SpecialTypePrinter);
    EXPECT_DOUBLE_EQ(view.aspect(), 0.5);
    EXPECT_TRUE(view.isEntrance());
    view.updateWithTime(3);
    EXPECT_EQ(view.animationTypeSpecialType(), SpecialTypePrinter);
    EXPECT_DOUBLE_EQ(view.aspect(), 1);

    view.setAnimationType(0);
    view.updateWithTime(1);
    EXPECT_DOUBLE_EQ(view.aspect(), 0);
}

TEST(SourceAnimationViewStep, EachStepStartsFromRestAndTurnsAboutTheCentre)
{
    auto text = srcAnimViewTestText();
    text->parameter()->setOpacity(0.4f);
    QVAnimation& record = *text->animation();
    record.setAnimationType(QVAnimation::Cycle);
    record.setAnimationTypeCycleType(CycleTypePositiveRotateZ);
    record.setCycleAnimationDuration(4);
    record.setIntervalDuration(0);

    platform::LayerView container(QRectF(0, 0, 400, 300));
    const QRectF rest(50, 80, 200, 50);
    QVSourceAnimationView view(rest);
    view.setState(QVSourceAnimationView::kOffscreenState);
    container.addSubview(&view);
    view.setSource(text);

    // A quarter of the cycle: a quarter turn clockwise about the centre.
    view.updateWithTime(1);
    EXPECT_DOUBLE_EQ(view.alphaValue(), 0.4f);
    const QPointF centre = view.convertPoint(QPointF(100, 25), &container);
    EXPECT_NEAR(centre.x(), 150, 1e-9);
    EXPECT_NEAR(centre.y(), 105, 1e-9);
    const QPointF corner = view.convertPoint(QPointF(0, 0), &container);
    EXPECT_NEAR(corner.x(), 125, 1e-9);
    EXPECT_NEAR(corner.y(), 205, 1e-9);

    // The next cycle starts upright where the view rested.
    view.updateWithTime(4);
    EXPECT_EQ(view.convertRect(view.bounds(), &container), rest);
    // Without an animation the step only returns to rest.
    view.setAnimationType(0);
    view.updateWithTime(1);
    EXPECT_EQ(view.frame(), rest);
    EXPECT_EQ(view.anchorPoint(), QPointF());
    EXPECT_TRUE(view.affineTransform().isIdentity());
}

TEST(SourceAnimationViewStep, OnScreenViewsBlurThemselvesAndKeepTheBlurOffScreenOnesLeaveItToExport)
{
    auto text = srcAnimViewTestText();
    text->parameter()->textParameter()->setFieldColor(Qt::blue);
    text->parameter()->textParameter()->setTextColor(Qt::white);
    QVAnimation& record = *text->animation();
    record.setAnimationType(QVAnimation::EntranceAndExit);
    record.setInAnimationTypeBaseType(BaseTypeBlur);
    record.setInAnimationDuration(1);
    record.setOutAnimationDuration(1);

    // White pixels of the text: sharp text has some, text blurred by 4 none.
    const auto whitePixels = [](const QImage& shot) {
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                count += c.red() > 230 && c.green() > 230 && c.blue() > 230 ? 1 : 0;
            }
        }
        return count;
    };
    QVSourceAnimationView offScreen(QRectF(0, 0, 200, 50));
    offScreen.setState(QVSourceAnimationView::kOffscreenState);
    offScreen.setSource(text);
    offScreen.updateWithTime(5);
    const int sharp = whitePixels(offScreen.screenshot());
    ASSERT_GT(sharp, 20);
    offScreen.updateWithTime(0);
    EXPECT_EQ(whitePixels(offScreen.screenshot()), sharp);

    QVSourceAnimationView onScreen(QRectF(0, 0, 200, 50));
    onScreen.setSource(text);
    onScreen.updateWithTime(0);
    EXPECT_EQ(whitePixels(onScreen.screenshot()), 0);
    // The filter stays on the layer after the entrance.
    onScreen.updateWithTime(5);
    EXPECT_EQ(whitePixels(onScreen.screenshot()), 0);
    // Until a blur step sets it to nothing.
    onScreen.updateWithTime(1);
    EXPECT_EQ(whitePixels(onScreen.screenshot()), sharp);
}
