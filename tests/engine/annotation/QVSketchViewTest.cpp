#include "engine/annotation/QVSketchView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVSketchParameter.h"
#include "engine/model/QVSourceParameter.h"

#include "inkpane/Inkpane.h"
#include "inkpane/QVDrawViewDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/LayerViewHost.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

// A layer view that notes the kinds of mouse events it is handed.
class SketchViewRecordingLayer : public platform::LayerView
{
public:
    std::vector<platform::LayerEvent::Type> received;
    QPointF lastLocation;

    void mouseDown(platform::LayerEvent& event) override { note(event); }
    void mouseDragged(platform::LayerEvent& event) override { note(event); }
    void mouseUp(platform::LayerEvent& event) override { note(event); }
    void rightMouseDown(platform::LayerEvent& event) override { note(event); }

private:
    void note(platform::LayerEvent& event)
    {
        received.push_back(event.type());
        lastLocation = event.locationInView(this);
    }
};

class SketchViewStrokeEnds : public inkpane::QVDrawViewDelegate
{
public:
    int ends = 0;
    void drawViewDidDrawEnd(inkpane::QVDrawView*, QPointF) override { ++ends; }
};

class SketchViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The surface's shaders come from the application's resources, as
        // the application hands them over at start.
        inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath());
        drawing->setSubType(QVSource::DrawingSubType);
        drawing->setImage(QImage());
        sketch()->setBrushType(3);
        sketch()->setBrushSize(10);
        sketch()->setBrushOpacity(0.5);
        sketch()->setBrushColor(QColor(0, 0, 255));
    }

    QVSketchParameter* sketch() const { return drawing->parameter()->sketchParameter().get(); }

    // A 200 x 100 surface, or none without OpenGL.
    std::unique_ptr<QVSketchView> makeSurface(QWidget* parent = nullptr)
    {
        return std::unique_ptr<QVSketchView>(
            inkpane::QVDrawView::create<QVSketchView>(QRect(0, 0, 200, 100), parent));
    }

    // The brush a fresh surface starts with.
    float freshHardness()
    {
        std::unique_ptr<QVSketchView> fresh = makeSurface();
        return fresh ? fresh->hardness() : -1;
    }

    void send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }

    void stroke(QWidget& widget)
    {
        send(widget, QEvent::MouseButtonPress, {20, 20});
        for (int step = 1; step <= 12; ++step)
            send(widget, QEvent::MouseMove, {20.0 + 12 * step, 20.0 + 5 * step});
        send(widget, QEvent::MouseButtonRelease, {164, 80});
    }

    vdtest::TempHome home;
    std::shared_ptr<QVImageSource> drawing = QVImageSource::create();
};

#define SKETCH_REQUIRE(surface)                                                                              \
    if (!(surface))                                                                                          \
    GTEST_SKIP() << "no OpenGL context for the drawing surface here"

} // namespace

TEST_F(SketchViewTest, EachBrushTypeLoadsItsPresetAndOthersKeepTheLastOne)
{
    struct Case
    {
        std::int64_t type;
        float hardness;
        float roundness;
        int blendType;
        float startRadius;
    };
    // The distinguishing values of the presets under resources/BrushConfig.
    const Case cases[] = {
        {0, 0.15f, 1.0f, 1, 0.4f}, // soft brush
        {1, 1.0f, 1.0f, 1, 0.4f},  // hard brush
        {2, 0.9f, 0.35f, 1, 0.4f}, // marker
        {3, 1.0f, 1.0f, 1, 0.2f},  // pen
        {4, 0.8f, 1.0f, 5, 0.4f},  // eraser
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sketch()->setBrushType(c.type);
        std::unique_ptr<QVSketchView> surface = makeSurface();
        SKETCH_REQUIRE(surface);
        surface->setSource(drawing);
        EXPECT_FLOAT_EQ(surface->hardness(), c.hardness);
        EXPECT_FLOAT_EQ(surface->roundness(), c.roundness);
        EXPECT_EQ(surface->blendType(), c.blendType);
        EXPECT_FLOAT_EQ(surface->startRadius(), c.startRadius);
        // The drawing's own size wins over the preset's radius.
        EXPECT_FLOAT_EQ(surface->radius(), 10.0f);
    }

    // Out of range: a bound surface keeps the pen, a new one the default brush.
    sketch()->setBrushType(3);
    std::unique_ptr<QVSketchView> surface = makeSurface();
    SKETCH_REQUIRE(surface);
    surface->setSource(drawing);
    for (std::int64_t type : {-1, 5, 99}) {
        sketch()->setBrushType(type);
        EXPECT_FLOAT_EQ(surface->startRadius(), 0.2f) << type;
    }
    std::unique_ptr<QVSketchView> fresh = makeSurface();
    fresh->setSource(drawing);
    EXPECT_FLOAT_EQ(fresh->hardness(), freshHardness());
}

TEST_F(SketchViewTest, SizeAndTypeFollowAtOnceColourAndOpacityAFifthOfASecondLater)
{
    std::unique_ptr<QVSketchView> surface = makeSurface();
    SKETCH_REQUIRE(surface);
    surface->setSource(drawing);
    ASSERT_TRUE(vdtest::waitUntil([&] { return surface->renderColor() == QColor(0, 0, 255); }));
    EXPECT_FLOAT_EQ(surface->opacity(), 0.5f);

    QElapsedTimer sinceChange;
    sinceChange.start();
    sketch()->setBrushColor(QColor(255, 0, 0));
    sketch()->setBrushOpacity(0.25);
    EXPECT_EQ(surface->renderColor(), QColor(0, 0, 255)) << "not at once";
    EXPECT_TRUE(vdtest::waitUntil([&] { return surface->renderColor() == QColor(255, 0, 0); }, 1000));
    EXPECT_GE(sinceChange.elapsed(), 190) << "a fifth of a second later";
    EXPECT_FLOAT_EQ(surface->opacity(), 0.25f);

    sketch()->setBrushSize(40);
    EXPECT_FLOAT_EQ(surface->radius(), 40.0f);
    sketch()->setBrushType(4);
    EXPECT_EQ(surface->blendType(), 5);
    EXPECT_FLOAT_EQ(surface->radius(), 40.0f);
    // The preset resets the opacity; the drawing's comes back after the delay.
    EXPECT_TRUE(vdtest::waitUntil([&] { return surface->opacity() == 0.25f; }, 1000));

    // A surface gone before its delay ends is not touched; its observation
    // ended with it.
    sketch()->setBrushColor(QColor(0, 255, 0));
    surface.reset();
    sketch()->setBrushSize(12);
    // Past the delay the gone surface had started.
    EXPECT_TRUE(vdtest::waitForMainQueueDelay(0.25));
}

TEST_F(SketchViewTest, StartsFromTheStoredDrawingOnlyForADrawing)
{
    QImage stored(200, 100, QImage::Format_ARGB32_Premultiplied);
    stored.fill(Qt::transparent);
    stored.setPixelColor(150, 30, Qt::red);
    for (int y = 20; y < 40; ++y)
        for (int x = 140; x < 160; ++x)
            stored.setPixelColor(x, y, Qt::red);
    drawing->setImage(stored);

    std::unique_ptr<QVSketchView> surface = makeSurface();
    SKETCH_REQUIRE(surface);
    surface->setSource(drawing);
    EXPECT_EQ(surface->image().pixelColor(150, 30).rgba(), QColor(Qt::red).rgba());

    // A sticker of the same picture: an empty surface that ignores the brush.
    drawing->setSubType(QVSource::StickerSubType);
    std::unique_ptr<QVSketchView> sticker = makeSurface();
    sticker->setSource(drawing);
    EXPECT_EQ(qAlpha(sticker->image().pixel(150, 30)), 0);
    EXPECT_FLOAT_EQ(sticker->hardness(), freshHardness());
    const float radius = sticker->radius();
    sketch()->setBrushSize(77);
    EXPECT_FLOAT_EQ(sticker->radius(), radius);
}

TEST_F(SketchViewTest, OutsideEditingEveryMouseEventPassesToTheViewBehind)
{
    platform::LayerViewHost host;
    host.resize(400, 300);
    SketchViewRecordingLayer behind;
    behind.setFrame(QRectF(100, 100, 200, 100));
    host.rootView()->addSubview(&behind);
    std::unique_ptr<QVSketchView> surface = makeSurface(&host);
    SKETCH_REQUIRE(surface);
    surface->move(100, 100);
    SketchViewStrokeEnds ends;
    surface->setDelegate(&ends);
    surface->setNextResponder(&behind);
    surface->setSource(drawing);

    using Type = platform::LayerEvent::Type;
    for (std::int64_t state : {0, 1, 3, 5}) {
        SCOPED_TRACE(state);
        surface->setState(state);
        EXPECT_FALSE(surface->enabled());
        behind.received.clear();
        stroke(*surface);
        ASSERT_EQ(behind.received.size(), 14u);
        EXPECT_EQ(behind.received.front(), Type::MouseDown);
        EXPECT_EQ(behind.received[1], Type::MouseDragged);
        EXPECT_EQ(behind.received.back(), Type::MouseUp);
        EXPECT_EQ(ends.ends, 0);
    }
    // The press at (20, 20) of the surface is (20, 80) of the view behind (y up).
    behind.received.clear();
    send(*surface, QEvent::MouseButtonPress, {20, 20});
    EXPECT_EQ(behind.lastLocation, QPointF(20, 80));
    send(*surface, QEvent::MouseButtonRelease, {20, 20});

    // Editing: the strokes stay on the surface; right clicks still pass.
    surface->setState(2);
    EXPECT_TRUE(surface->enabled());
    behind.received.clear();
    stroke(*surface);
    EXPECT_TRUE(behind.received.empty());
    EXPECT_EQ(ends.ends, 1);
    EXPECT_GT(qAlpha(surface->image().pixel(90, 50)), 0);
    send(*surface, QEvent::MouseButtonPress, {30, 30}, Qt::RightButton);
    EXPECT_EQ(behind.received, std::vector<Type>{Type::RightMouseDown});

    // Cleared during a gesture: the press drew, the rest goes behind.
    behind.received.clear();
    send(*surface, QEvent::MouseButtonPress, {20, 20});
    surface->setEnabled(false);
    send(*surface, QEvent::MouseMove, {60, 40});
    send(*surface, QEvent::MouseButtonRelease, {60, 40});
    EXPECT_EQ(behind.received, (std::vector<Type>{Type::MouseDragged, Type::MouseUp}));
}
