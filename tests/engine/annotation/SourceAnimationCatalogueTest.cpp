#include "engine/annotation/SourceAnimationCatalogue.h"
#include "platform/ui/LayerView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>

using namespace engine;

namespace {

// The rest frame of every case: 80 x 40 at (100, 200), centre (140, 220).
const QRectF srcAnimTestFrame(100, 200, 80, 40);

SourceAnimationInput srcAnimTestInput(double aspect, bool isEntrance, std::int64_t state = 0)
{
    SourceAnimationInput in;
    in.aspect = aspect;
    in.isEntrance = isEntrance;
    in.bounds = srcAnimTestFrame.size();
    in.previewFrame = srcAnimTestFrame;
    in.state = state;
    return in;
}

// A source view at rest in a container, with a result applied the way the
// animation view applies it.
struct SrcAnimTestScene
{
    platform::LayerView container{QRectF(0, 0, 1000, 500)};
    platform::LayerView view{srcAnimTestFrame};

    explicit SrcAnimTestScene(const SourceAnimationResult& r)
    {
        container.addSubview(&view);
        if (r.frame)
            view.setFrame(*r.frame);
        if (r.alphaValue)
            view.setAlphaValue(*r.alphaValue);
        if (r.anchorPoint)
            view.setAnchorPoint(*r.anchorPoint);
        if (r.affineTransform)
            view.setAffineTransform(*r.affineTransform);
    }
    // A point of the view's bounds in the container.
    QPointF place(const QPointF& p) const { return view.convertPoint(p, &container); }
    QRectF shown() const { return view.convertRect(view.bounds(), &container); }
};

void expectSrcAnimRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

void expectSrcAnimPoint(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
}

// The frame scaled by s about its centre.
QRectF srcAnimTestScaled(double s)
{
    const QPointF c = srcAnimTestFrame.center();
    return QRectF(c.x() - 40 * s, c.y() - 20 * s, 80 * s, 40 * s);
}

bool srcAnimTestEmpty(const SourceAnimationResult& r)
{
    return !r.alphaValue && !r.frame && !r.anchorPoint && !r.affineTransform && !r.blurRadius && !r.mask &&
           !r.text;
}

// The mask a wipe asks for, drawn the way the view draws it (y up); the
// alpha at a point in the view's bounds.
struct SrcAnimTestMask
{
    QImage image;

    explicit SrcAnimTestMask(const SourceAnimationMask& mask)
        : image(mask.size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(0, mask.size.height());
        painter.scale(1, -1);
        painter.fillRect(QRectF(QPointF(0, 0), mask.size), mask.gradient);
    }
    int alphaAt(int x, int y) const { return qAlpha(image.pixel(x, image.height() - 1 - y)); }
};

SrcAnimTestMask srcAnimTestWipe(std::int64_t code, double aspect, bool isEntrance, QSizeF size)
{
    SourceAnimationInput in = srcAnimTestInput(aspect, isEntrance);
    in.bounds = size;
    const SourceAnimationResult r = sourceAnimationBaseType(code, in);
    EXPECT_FALSE(r.alphaValue || r.frame || r.affineTransform);
    return SrcAnimTestMask(r.mask.value());
}

} // namespace

TEST(SourceAnimationCatalogueCurve, InterpolatesBetweenPointsAndHoldsTheEnds)
{
    const std::array<SourceAnimationKeyPoint, 3> curve{{{0.2, 1}, {0.6, 3}, {0.8, -1}}};
    const std::pair<double, double> cases[] = {
        {-1, 1}, {0, 1}, {0.2, 1}, {0.4, 2}, {0.6, 3}, {0.7, 1}, {0.8, -1}, {1, -1}, {2, -1},
    };
    for (const auto& [aspect, value] : cases)
        EXPECT_NEAR(sourceAnimationCurve(curve, aspect), value, 1e-12) << "at " << aspect;
    EXPECT_EQ(sourceAnimationCurve({}, 0.5), 0);
}

TEST(SourceAnimationCatalogueBase, EntranceAndExitPlaceFadeAndScaleTheView)
{
    struct Case
    {
        std::int64_t code;
        bool entrance;
        double aspect;
        double alpha;
        QRectF shown;
    };
    const QRectF F = srcAnimTestFrame;
    // Slides travel half the view's size in their direction, nine tenths of
    // it in the fast 0.3 of the phase: at 0.5 an entrance is 2/7 x 0.1 of
    // the way short, an exit 0.5/0.7 x 0.1 of it gone.
    const double slideShortX = 40 * 0.1 * (0.5 / 0.7);
    const Case cases[] = {
        {BaseTypeAlpha, true, 0, 0, F},
        {BaseTypeAlpha, true, 0.5, 0.7, F},
        {BaseTypeAlpha, true, 1, 1, F},
        {BaseTypeAlpha, false, 0, 1, F},
        {BaseTypeAlpha, false, 0.5, 0.7, F},
        {BaseTypeAlpha, false, 1, 0, F},
        {BaseTypeToRight, true, 0, 0, F.translated(-40, 0)},
        {BaseTypeToRight, true, 0.5, 0.5, F.translated(-slideShortX, 0)},
        {BaseTypeToRight, true, 1, 1, F},
        {BaseTypeToRight, false, 0, 1, F},
        {BaseTypeToRight, false, 0.5, 0.5, F.translated(slideShortX, 0)},
        {BaseTypeToRight, false, 1, 0, F.translated(40, 0)},
        {BaseTypeToLeft, true, 0, 0, F.translated(40, 0)},
        {BaseTypeToLeft, false, 1, 0, F.translated(-40, 0)},
        {BaseTypeToUP, true, 0, 0, F.translated(0, -20)},
        {BaseTypeToUP, true, 1, 1, F},
        {BaseTypeToUP, false, 1, 0, F.translated(0, 20)},
        {BaseTypeToDown, true, 0, 0, F.translated(0, 20)},
        {BaseTypeToDown, false, 0.5, 0.5, F.translated(0, -slideShortX / 2)},
        {BaseTypeToDown, false, 1, 0, F.translated(0, -20)},
        {BaseTypeEnlarge, true, 0, 0, srcAnimTestScaled(0.3)},
        {BaseTypeEnlarge, true, 0.5, 0.5, srcAnimTestScaled(0.95 + 0.05 * (0.2 / 0.7))},
        {BaseTypeEnlarge, true, 1, 1, F},
        {BaseTypeEnlarge, false, 0, 1, F},
        {BaseTypeEnlarge, false, 0.7, 0.3, srcAnimTestScaled(1.05)},
        {BaseTypeEnlarge, false, 1, 0, srcAnimTestScaled(1.3285714)},
        {BaseTypeShrink, true, 0, 0, srcAnimTestScaled(1.7)},
        {BaseTypeShrink, true, 1, 1, F},
        {BaseTypeShrink, false, 0.7, 0.3, srcAnimTestScaled(0.95)},
        {BaseTypeShrink, false, 1, 0, srcAnimTestScaled(0.6714286)},
        // A horizontal stretch by 1 + 0.5 k about the vertical centre line.
        {BaseTypeHorizentalBlur, true, 0, 0, QRectF(80, 200, 120, 40)},
        {BaseTypeHorizentalBlur, true, 0.5, 1, QRectF(90, 200, 100, 40)},
        {BaseTypeHorizentalBlur, true, 1, 1, F},
        {BaseTypeHorizentalBlur, false, 0, 1, F},
        {BaseTypeHorizentalBlur, false, 1, 0, QRectF(80, 200, 120, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.entrance ? " in " : " out ") << c.aspect);
        const SourceAnimationResult r =
            sourceAnimationBaseType(c.code, srcAnimTestInput(c.aspect, c.entrance));
        ASSERT_TRUE(r.alphaValue);
        EXPECT_NEAR(*r.alphaValue, c.alpha, 1e-9);
        const SrcAnimTestScene scene(r);
        expectSrcAnimRect(scene.shown(), c.shown);
    }
}

TEST(SourceAnimationCatalogueBase, BlurRadiusFallsInEntranceRisesInExitAndStaysOffScreenForExport)
{
    struct Case
    {
        bool entrance;
        double aspect;
        double screen;
        double exported;
    };
    const Case cases[] = {
        {true, 0, 4, 16}, {true, 0.25, 3, 12}, {true, 1, 0, 0}, {false, 0, 0, 0}, {false, 1, 4, 16},
    };
    for (std::int64_t code : {BaseTypeBlur, BaseTypeHorizentalBlur}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "code " << code << (c.entrance ? " in " : " out ") << c.aspect);
            EXPECT_EQ(sourceAnimationBaseType(code, srcAnimTestInput(c.aspect, c.entrance)).blurRadius,
                      c.screen);
            EXPECT_EQ(sourceAnimationExportBlurRadius(code, c.aspect, c.entrance), c.exported);
            const SourceAnimationResult offScreen =
                sourceAnimationBaseType(code, srcAnimTestInput(c.aspect, c.entrance, 3));
            EXPECT_FALSE(offScreen.blurRadius);
            // Off screen the blur alone leaves the view as it is; the stretch still stretches.
            EXPECT_EQ(srcAnimTestEmpty(offScreen), code == BaseTypeBlur);
        }
    }
    EXPECT_FALSE(sourceAnimationExportBlurRadius(BaseTypeNone, 0, true));
    EXPECT_FALSE(sourceAnimationExportBlurRadius(BaseTypeEnlarge, 0, true));
}

TEST(SourceAnimationCatalogueWipe, HundredHighUpwardEntranceShowsTheBottomThroughASoftBand)
{
    SourceAnimationInput in = srcAnimTestInput(0.6, true);
    in.bounds = QSizeF(80.7, 100.9); // the mask takes whole pixels
    const SourceAnimationResult r = animationTextBaseTypeScrollType(in, ScrollDirectionTypeUp);
    ASSERT_TRUE(r.mask);
    EXPECT_EQ(r.mask->size, QSize(80, 100));
    // b = 50, L = 150, P = 0.4 x 150 = 60: opaque below 10, clear from 60.
    EXPECT_EQ(r.mask->gradient.start(), QPointF(40, 10));
    EXPECT_EQ(r.mask->gradient.finalStop(), QPointF(40, 60));
    const SrcAnimTestMask mask(*r.mask);
    EXPECT_EQ(mask.alphaAt(40, 2), 255);
    EXPECT_NEAR(mask.alphaAt(40, 35), 128, 8);
    EXPECT_EQ(mask.alphaAt(40, 70), 0);
    EXPECT_EQ(mask.alphaAt(40, 99), 0);
}

TEST(SourceAnimationCatalogueWipe, EachDirectionRevealsAndHidesFromWhereItComesFrom)
{
    struct Case
    {
        std::int64_t code;
        QPoint trailing; // the side the wipe starts from
        QPoint leading;
    };
    // A 200 x 100 view: vertical band 50 of travel 150, horizontal band 50 of 250.
    const Case cases[] = {
        {BaseTypeScrollUp, {100, 2}, {100, 97}},
        {BaseTypeScrollDown, {100, 97}, {100, 2}},
        {BaseTypeScrollRight, {2, 50}, {197, 50}},
        {BaseTypeScrollLeft, {197, 50}, {2, 50}},
    };
    const QSizeF size(200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        // Halfway (0.6 is 0.4 of the travel) an entrance shows the trailing
        // side and an exit has hidden it.
        const SrcAnimTestMask in = srcAnimTestWipe(c.code, 0.6, true, size);
        EXPECT_EQ(in.alphaAt(c.trailing.x(), c.trailing.y()), 255);
        EXPECT_EQ(in.alphaAt(c.leading.x(), c.leading.y()), 0);
        const SrcAnimTestMask out = srcAnimTestWipe(c.code, 0.6, false, size);
        EXPECT_EQ(out.alphaAt(c.trailing.x(), c.trailing.y()), 0);
        EXPECT_EQ(out.alphaAt(c.leading.x(), c.leading.y()), 255);
        // An entrance starts with nothing and ends with everything; an exit the other way.
        for (const auto& [aspect, entrance, alpha] :
             {std::tuple{0.0, true, 0}, std::tuple{1.0, true, 255}, std::tuple{0.0, false, 255},
              std::tuple{1.0, false, 0}}) {
            const SrcAnimTestMask m = srcAnimTestWipe(c.code, aspect, entrance, size);
            EXPECT_EQ(m.alphaAt(c.trailing.x(), c.trailing.y()), alpha) << aspect << entrance;
            EXPECT_EQ(m.alphaAt(c.leading.x(), c.leading.y()), alpha) << aspect << entrance;
        }
    }
}

TEST(SourceAnimationCatalogueCycle, FramesAndTransformsThroughTheCycle)
{
    struct Case
    {
        std::int64_t code;
        double aspect;
        std::optional<QPointF> bottomLeft; // where the view's bounds origin lands
        QPointF rightMiddle;
    };
    // At rest (100, 200) and (180, 220); the centre is (140, 220).
    const double c45 = 40 * std::cos(std::numbers::pi / 4);
    const double s16 = 40 * std::sin(std::numbers::pi / 16);
    const double c16 = 40 * std::cos(std::numbers::pi / 16);
    const Case cases[] = {
        {CycleTypeJumpUp, 0.5, QPointF(100, 176), {180, 196}},
        {CycleTypeJumpUp, 0.1, QPointF(100, 204), {180, 224}},
        {CycleTypeJumpUp, 1, QPointF(100, 200), {180, 220}},
        {CycleTypePositiveRotateZ, 0.25, QPointF(120, 260), {140, 180}},
        {CycleTypePositiveRotateZ, 1, QPointF(100, 200), {180, 220}},
        {CycleTypeReverseRotateZ, 0.25, QPointF(160, 180), {140, 260}},
        {CycleTypeReverseRotateZ, 1, QPointF(100, 200), {180, 220}},
        {CycleTypeRotateY, 0.5, QPointF(180, 200), {100, 220}},
        {CycleTypeRotateY, 0.25, QPointF(140, 200), {140, 220}},
        {CycleTypeRotateX, 0.5, QPointF(100, 240), {180, 220}},
        {CycleTypeSeesaw, 0.25, std::nullopt, {140 + c16, 220 - s16}},
        {CycleTypeSeesaw, 1, QPointF(100, 200), {180, 220}},
        {CycleTypeHeartbeat, 0.5, QPointF(80, 190), {200, 220}},
        {CycleTypeHeartbeat, 1, QPointF(100, 200), {180, 220}},
        {CycleTypeSwing, 0.25, std::nullopt, {140 + c45, 220 + c45}},
        {CycleTypeSwing, 0.75, std::nullopt, {140 + c45, 220 - c45}},
        {CycleTypeSwing, 1, QPointF(100, 200), {180, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.aspect);
        const SourceAnimationResult r = sourceAnimationCycleType(c.code, srcAnimTestInput(c.aspect, false));
        EXPECT_FALSE(r.alphaValue);
        const SrcAnimTestScene scene(r);
        if (c.bottomLeft)
            expectSrcAnimPoint(scene.place({0, 0}), *c.bottomLeft);
        expectSrcAnimPoint(scene.place({80, 20}), c.rightMiddle);
    }
}

TEST(SourceAnimationCatalogueCycle, ShakeStepsAtItsThresholds)
{
    // Offsets in units of the height (40), both ways.
    const std::pair<double, QPointF> cases[] = {
        {0, {0, -10}},
        {0.1, {10, 10}},
        {0.3, {14, 6}},
        {0.30000000000000004, {-4, 10}},
        {0.45, {-4, -10}},
        {0.6, {0, -6}},
        {0.6000000000000001, {20, -8}},
        {0.7, {20, -8}},
        {0.7000000000000001, {10, -6}},
        {0.85, {6, -4}},
        {0.9, {0, 0}},
        {1, {0, 0}},
    };
    for (const auto& [aspect, offset] : cases) {
        const SourceAnimationResult r = animationTextCycleTypeShake(srcAnimTestInput(aspect, true));
        ASSERT_TRUE(r.frame);
        EXPECT_EQ(*r.frame, srcAnimTestFrame.translated(offset)) << "at " << aspect;
    }
}

TEST(SourceAnimationCatalogueCycle, LightBlinksAndIsOutDuringTheRest)
{
    const std::pair<double, double> cases[] = {{0, 0},   {0.05, 0.35}, {0.1, 0.7},
                                               {0.5, 1}, {0.9, 0.7},   {1, 0}};
    for (const auto& [aspect, alpha] : cases) {
        const SourceAnimationResult r =
            sourceAnimationCycleType(CycleTypeLight, srcAnimTestInput(aspect, true));
        ASSERT_TRUE(r.alphaValue);
        EXPECT_NEAR(*r.alphaValue, alpha, 1e-9) << "at " << aspect;
        EXPECT_FALSE(r.frame || r.affineTransform);
    }
}

TEST(SourceAnimationCatalogueSpecial, PrinterTypesWholeCharacters)
{
    struct Case
    {
        QString text;
        double aspect;
        QString shown;
    };
    const QString smiles = QStringLiteral("a\U0001F600b\U0001F600"); // 4 characters in 6 units
    const QString accent = QStringLiteral("e\u0301te\u0301");        // 3 characters in 5 units
    const Case cases[] = {
        {QStringLiteral("0123456789"), 0.25, QStringLiteral("012")},
        {QStringLiteral("0123456789"), 0.3, QStringLiteral("012")},
        {QStringLiteral("0123456789"), 0, QString()},
        {QStringLiteral("0123456789"), 1, QStringLiteral("0123456789")},
        {smiles, 0.25, QStringLiteral("a")},
        {smiles, 0.5, QStringLiteral("a\U0001F600")},
        {smiles, 0.6, QStringLiteral("a\U0001F600b")},
        {accent, 0.5, QStringLiteral("e\u0301t")},
        {QString(), 0.5, QString()},
    };
    for (const Case& c : cases) {
        SourceAnimationInput in = srcAnimTestInput(c.aspect, true);
        in.text = c.text;
        const SourceAnimationResult r = sourceAnimationSpecialType(SpecialTypePrinter, in);
        ASSERT_TRUE(r.text);
        EXPECT_EQ(*r.text, c.shown) << c.text.toStdString() << " at " << c.aspect;
    }
}

TEST(SourceAnimationCatalogueSpecial, MoveDrawsTheTextAndCyclicRotationTurnsItOnce)
{
    SourceAnimationInput in = srcAnimTestInput(0.3, true);
    in.text = QStringLiteral("Hello");
    const SourceAnimationResult move = sourceAnimationSpecialType(SpecialTextTypeMove, in);
    EXPECT_EQ(move.text, in.text);
    EXPECT_FALSE(move.affineTransform || move.frame || move.alphaValue);

    const std::pair<double, QPointF> turns[] = {
        {0, {180, 220}}, {0.25, {140, 180}}, {0.5, {100, 220}}, {1, {180, 220}}};
    for (const auto& [aspect, rightMiddle] : turns) {
        in.aspect = aspect;
        const SourceAnimationResult r = sourceAnimationSpecialType(SpecialTextTypeCyclicRotation, in);
        EXPECT_EQ(r.text, in.text);
        expectSrcAnimPoint(SrcAnimTestScene(r).place({80, 20}), rightMiddle);
    }
}

TEST(SourceAnimationCatalogueCodes, NoneAndUnknownCodesLeaveTheRestState)
{
    SourceAnimationInput in = srcAnimTestInput(0.5, true);
    in.text = QStringLiteral("Hello");
    for (std::int64_t code :
         {std::int64_t(-1), std::int64_t(BaseTypeNone), std::int64_t(14), std::int64_t(99)})
        EXPECT_TRUE(srcAnimTestEmpty(sourceAnimationBaseType(code, in))) << "base " << code;
    for (std::int64_t code : {std::int64_t(-1), std::int64_t(CycleTypeNone), std::int64_t(11)})
        EXPECT_TRUE(srcAnimTestEmpty(sourceAnimationCycleType(code, in))) << "cycle " << code;
    for (std::int64_t code : {0, 14, 16, 18, 20}) {
        EXPECT_TRUE(srcAnimTestEmpty(sourceAnimationSpecialType(code, in))) << "special " << code;
        EXPECT_FALSE(sourceAnimationSpecialTypeDrawsText(code)) << "special " << code;
    }
    for (std::int64_t code : {SpecialTypePrinter, SpecialTextTypeMove, SpecialTextTypeCyclicRotation})
        EXPECT_TRUE(sourceAnimationSpecialTypeDrawsText(code)) << "special " << code;
}
