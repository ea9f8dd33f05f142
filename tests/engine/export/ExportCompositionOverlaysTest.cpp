#include "ExportCompositionFixture.h"

#include "engine/export/ExportOverlays.h"

#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/annotation/SourceAnimationCatalogue.h"

#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"
#include "platform/gl/GLThread.h"
#include "platform/metal/CommandBuffer.h"
#include "platform/metal/CommandEncoders.h"
#include "platform/metal/Device.h"

#include "support/ForcedOpenGLPath.h"
#include "support/Images.h"

#include <optional>

using engine::ExportOverlays;

namespace {

using Access = exportcomposition::CompositionRig;

TEST(ExportCompositionTextRect, WidenedOnlyForTextsThatTurnAboutTheirCentre)
{
    struct Case
    {
        const char* name;
        QRectF rect;
        std::int64_t animationType;
        std::int64_t cycleType;
        QRectF expected;
    };
    const Case cases[] = {
        {"entrance", {100, 50, 80, 20}, 1, 2, {100, 50, 80, 20}},
        {"jumping cycle", {100, 50, 80, 20}, 2, 1, {100, 50, 80, 20}},
        {"wide, turning", {100, 50, 80, 20}, 2, 2, {90, 20, 100, 80}},
        {"tall, turning back", {10, 10, 20, 60}, 2, 3, {-10, 0, 60, 80}},
        {"nearly square", {0, 0, 30, 24}, 2, 2, {-10, -10, 50, 54}},
        {"square", {0, 0, 30, 30}, 2, 3, {-20, -10, 60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportOverlays::widenedTextRect(c.rect, c.animationType, c.cycleType), c.expected);
    }
}

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// Red top left, green top right, blue bottom left, white bottom right.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= size.width() / 2;
            const bool bottom = y >= size.height() / 2;
            image.setPixelColor(x, y, bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed));
        }
    return image;
}

class ExportCompositionOverlaysTest : public exportcomposition::CompositionMediaTest,
                                      public ::testing::WithParamInterface<bool>
{
protected:
    bool openGLPath() const { return GetParam(); }

    void SetUp() override
    {
        CompositionMediaTest::SetUp();
        if (openGLPath()) {
            if (!platform::gl::GLThread::isAvailable())
                GTEST_SKIP() << "no OpenGL 4.3 here";
            m_forced.emplace();
        } else if (!engine::QVMetalShared::sharedDevice()) {
            GTEST_SKIP() << "no compute device (needs an X display with OpenGL 4.3 compute shaders)";
        }
    }

    // The overlay layer after one step at `time`: the canvas's picture or
    // the annotation context, rows downward.
    QImage overlayLayer(const engine::QVProjectPtr& project, QSizeF exportSize, float time = 0.5f)
    {
        Access::Setup setup;
        setup.size = exportSize;
        auto exporter = std::make_unique<Access>(project, setup);
        exporter->step(time);
        if (openGLPath())
            return exporter->annotationContext().convertToFormat(QImage::Format_ARGB32);
        const auto canvas = exporter->canvas();
        canvas->commit();
        const auto buffer = engine::QVMetalShared::sharedDevice()->newCommandQueue()->commandBuffer();
        auto* blit = buffer->blitCommandEncoder();
        blit->synchronizeTexture(canvas->outputTexture(), 0, 0);
        blit->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
        // The canvas blends premultiplied; its copy comes back unlabelled.
        QImage drawn = engine::imageWithTexture(canvas->outputTexture());
        drawn.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return drawn.convertToFormat(QImage::Format_ARGB32);
    }

    // A 40 x 20 sticker of four quarters at (20, 50) in a 160 x 90 project
    // (y up: rows 20 to 40 of the picture), shown from 0 to 1 s.
    static std::shared_ptr<engine::QVImageSource> addQuarters(const engine::QVProjectPtr& project)
    {
        const QString file = QDir(folder()).filePath("quarters.png");
        quarters(QSize(40, 20)).save(file);
        auto sticker = engine::QVImageSource::sourceWithFilePath(file);
        sticker->setSubType(engine::QVSource::StickerSubType);
        sticker->setOriginalSize(QSizeF(40, 20));
        sticker->setDuration(1);
        project->addSource(sticker, 0, 0, engine::QVProject::QVSourceHandleTypeNone);
        sticker->setBaseFrame(QRectF(20, 50, 40, 20));
        sticker->setScalePoint(QPointF(1, 1));
        return sticker;
    }

    std::optional<vdtest::ForcedOpenGLPath> m_forced;
};

struct Probe
{
    QPoint at;
    QColor colour;
    int alpha = 255;
};

void expectProbes(const QImage& layer, const std::vector<Probe>& probes)
{
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << "at " << probe.at.x() << "," << probe.at.y());
        const QColor found = layer.pixelColor(probe.at);
        EXPECT_NEAR(found.alpha(), probe.alpha, 12) << found.name(QColor::HexArgb).toStdString();
        if (probe.alpha == 0)
            continue;
        EXPECT_TRUE(vdtest::closeColour(QColor(found.red(), found.green(), found.blue()), probe.colour, 24))
            << found.name().toStdString() << " for " << probe.colour.name().toStdString();
    }
}

// The export's picture of an overlay is its view's, the size of the view's
// frame, the right way up, and soft while a blur entrance runs.
TEST(ExportCompositionScreenshot, IsTheViewsPictureOfItsFrameBlurredWhileItsAnimationBlurs)
{
    auto sticker = engine::QVImageSource::create();
    sticker->setSubType(engine::QVSource::StickerSubType);
    sticker->setDuration(10);
    sticker->setBaseFrame(QRectF(30, 40, 40, 20));
    sticker->setScalePoint(QPointF(1, 1));
    sticker->setImage(quarters(QSize(40, 20)));
    engine::QVAnimation& animation = *sticker->animation();
    animation.setAnimationType(engine::QVAnimation::EntranceAndExit);
    animation.setInAnimationDuration(1);
    animation.setOutAnimationDuration(1);
    animation.setInAnimationTypeBaseType(engine::BaseTypeBlur);
    animation.setOutAnimationTypeBaseType(engine::BaseTypeBlur);
    engine::QVSourceAnimationContentView view(sticker->baseFrame());
    view.setDrawsOnCallingThread(true);
    view.setSource(sticker);

    view.updateWithTime(5);
    const QImage shown = ExportOverlays::screenshot(view).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(40, 20));
    expectProbes(shown,
                 {{{0, 0}, kRed}, {{19, 9}, kRed}, {{20, 0}, kGreen}, {{0, 10}, kBlue}, {{39, 19}, kWhite}});

    // Half-way through the entrance the quarters run into each other and the
    // edges fade out.
    view.updateWithTime(0.5);
    const QImage blurring = ExportOverlays::screenshot(view).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(blurring.size(), QSize(40, 20));
    const QColor seam = blurring.pixelColor(20, 5);
    EXPECT_GT(seam.red(), 40) << seam.name().toStdString();
    EXPECT_GT(seam.green(), 40) << seam.name().toStdString();
    EXPECT_LT(blurring.pixelColor(0, 0).alpha(), 200);
}

TEST_P(ExportCompositionOverlaysTest, StickerIsPlacedTurnedMirroredAndFadedAsItsKeyFramesSay)
{
    struct Case
    {
        const char* name;
        float rotation;
        float opacity;
        std::int64_t mirror;
        std::vector<Probe> probes;
        // The key-frame anchor (project pixels from the frame's bottom left).
        QPointF anchor;
    };
    const Case cases[] = {
        {"plain", 0, 1, 0,
         {{{25, 24}, kRed}, {{55, 24}, kGreen}, {{25, 36}, kBlue}, {{55, 36}, kWhite}, {{10, 10}, {}, 0},
          {{70, 30}, {}, 0}},
         {}},
        {"mirrored sideways", 0, 1, engine::QVRenderParameter::HorizontalMirror,
         {{{25, 24}, kGreen}, {{55, 24}, kRed}, {{25, 36}, kWhite}, {{55, 36}, kBlue}}, {}},
        {"mirrored upside down", 0, 1, engine::QVRenderParameter::VerticalMirror,
         {{{25, 24}, kBlue}, {{55, 24}, kWhite}, {{25, 36}, kRed}, {{55, 36}, kGreen}}, {}},
        {"half opacity", 0, 0.5f, 0, {{{25, 24}, kRed, 128}, {{55, 36}, kWhite, 128}}, {}},
        // An anchor at the sticker's middle: the frame's origin (20, 40)
        // holds the anchor, so the sticker is centred there and turns a
        // quarter to the left about its centre; the red top left comes to
        // the bottom left.
        {"quarter turn about the centre", 90, 1, 0,
         {{{15, 55}, kRed}, {{15, 25}, kGreen}, {{25, 55}, kBlue}, {{25, 25}, kWhite}, {{5, 40}, {}, 0}},
         {20, 10}},
        // The same about the anchor at the frame's origin, its bottom left
        // corner (20, 40) as the editor turns it: the sticker swings up and
        // to the left of the corner.
        {"quarter turn about the origin", 90, 1, 0,
         {{{5, 30}, kRed}, {{5, 10}, kGreen}, {{15, 30}, kBlue}, {{15, 10}, kWhite}, {{40, 30}, {}, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeProject(1);
        auto sticker = addQuarters(project);
        sticker->parameter()->setRotate(c.rotation);
        sticker->parameter()->setOpacity(c.opacity);
        sticker->parameter()->setAnchorPoint(c.anchor);
        sticker->parameter()->renderParameter()->setMirrorType(c.mirror);
        expectProbes(overlayLayer(project, QSizeF(160, 90)), c.probes);
    }
}

TEST_P(ExportCompositionOverlaysTest, StickerScalesWithTheExportSize)
{
    auto project = makeProject(1);
    addQuarters(project);
    // Twice the project's size: rows 40 to 80, columns 40 to 120.
    expectProbes(overlayLayer(project, QSizeF(320, 180)),
                 {{{50, 45}, kRed}, {{110, 45}, kGreen}, {{50, 75}, kBlue}, {{110, 75}, kWhite}, {{30, 60}, {}, 0},
                  {{80, 90}, {}, 0}});
}

TEST_P(ExportCompositionOverlaysTest, HiddenOrEndedOverlaysAreNotDrawn)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        auto project = makeProject(1);
        addQuarters(project)->setHidden(hidden);
        expectProbes(overlayLayer(project, QSizeF(160, 90)), {{{25, 24}, kRed, hidden ? 0 : 255}});
        expectProbes(overlayLayer(project, QSizeF(160, 90), 1.5f), {{{25, 24}, kRed, 0}});
    }
}

// The bounding box of the pixels that are not transparent.
QRect drawnArea(const QImage& layer)
{
    QRect box;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (layer.pixelColor(x, y).alpha() > 64)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_P(ExportCompositionOverlaysTest, TextIsDrawnInsideItsFrame)
{
    auto project = makeProject(1);
    auto text = engine::QVTextSource::create();
    text->setText(QStringLiteral("TEXT"));
    text->parameter()->textParameter()->setTextColor(Qt::white);
    text->parameter()->textParameter()->setTextFont(engine::QVTextParameter::defaultFont(20));
    text->setDuration(1);
    project->addSource(text, 0, 0, engine::QVProject::QVSourceHandleTypeNone);
    // y up: rows 10 to 40 of the picture.
    text->setBaseFrame(QRectF(40, 50, 80, 30));
    text->setScalePoint(QPointF(1, 1));

    const QRect area = drawnArea(overlayLayer(project, QSizeF(160, 90)));
    ASSERT_FALSE(area.isEmpty());
    EXPECT_TRUE(QRect(38, 8, 84, 34).contains(area)) << area.x() << "," << area.y() << " " << area.width() << "x"
                                                     << area.height();
    // Most of the frame's width holds letters.
    EXPECT_GT(area.width(), 30);
}

INSTANTIATE_TEST_SUITE_P(ExportComposition, ExportCompositionOverlaysTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGL" : "Compute"; });

} // namespace
