#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/gl/PVVitrelView.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/gl/VitrelFilterAlphaCrop.h"
#include "engine/gl/VitrelFlipFilter.h"
#include "engine/gl/VitrelReliefFilter.h"
#include "engine/gl/VitrelRemoveColorFilter.h"
#include "engine/gl/VitrelRotateFilter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/GPUFilterManager.h"

#include "platform/gl/VitrelBrightnessFilter.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelContrastFilter.h"
#include "platform/gl/VitrelCropFilter.h"
#include "platform/gl/VitrelExposureFilter.h"
#include "platform/gl/VitrelHighlightShadowFilter.h"
#include "platform/gl/VitrelHueFilter.h"
#include "platform/gl/VitrelSaturationFilter.h"
#include "platform/gl/VitrelSharpenFilter.h"
#include "platform/gl/VitrelWhiteBalanceFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <typeindex>

using namespace engine;
using namespace platform::gl;

namespace {

// Manager calls run where their owners make them: on the processing queue
// (directly where there is no OpenGL).
void onProcessingQueue(const std::function<void()>& block)
{
    if (!VitrelContext::runSynchronouslyOnVideoProcessingQueue(block))
        block();
}

QVSourcePtr clip()
{
    return QVSource::create();
}

QVRenderParameter& look(const QVSourcePtr& source)
{
    return *source->parameter()->renderParameter();
}

QVFramePtr frameOf(std::int32_t orientation, float width, float height, bool pixelBuffer = false)
{
    QVFramePtr frame = pixelBuffer ? std::make_shared<QVPixelBufferFrame>() : std::make_shared<QVFrame>();
    frame->setOrientation(orientation);
    frame->setWidth(width);
    frame->setHeight(height);
    return frame;
}

std::vector<std::type_index> kindsOf(const VitrelFilterList& filters)
{
    std::vector<std::type_index> kinds;
    for (const auto& filter : filters)
        kinds.emplace_back(typeid(*filter));
    return kinds;
}

template <class Filter> Filter& as(const GPUFilterManager::Filter& filter)
{
    auto* typed = dynamic_cast<Filter*>(filter.get());
    if (!typed)
        throw std::runtime_error(std::string("not a ") + typeid(Filter).name());
    return *typed;
}

const std::type_index kPassThrough = typeid(VitrelFilter);

} // namespace

TEST(GPUFilterManagerList, UntouchedClipCostsPassThroughHighlightShadowAndWhiteBalance)
{
    for (const int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        GPUFilterManager manager;
        const VitrelFilterList list =
            manager.filterListWithSource(clip(), frameOf(orientation, 64, 32), nullptr);
        ASSERT_EQ(kindsOf(list),
                  (std::vector<std::type_index>{kPassThrough, typeid(VitrelHighlightShadowFilter),
                                                typeid(VitrelWhiteBalanceFilter)}));
        EXPECT_EQ(as<VitrelHighlightShadowFilter>(list[1]).shadows(), 0.0f);
        EXPECT_EQ(as<VitrelHighlightShadowFilter>(list[1]).highlights(), 1.0f);
        EXPECT_EQ(as<VitrelWhiteBalanceFilter>(list[2]).temperature(), 5000.0f);
        EXPECT_EQ(as<VitrelWhiteBalanceFilter>(list[2]).tint(), 0.0f);
    }
    GPUFilterManager manager;
    EXPECT_EQ(kindsOf(manager.filterListWithSource(nullptr, nullptr, nullptr)),
              std::vector<std::type_index>{kPassThrough})
        << "no source, no adjustments";
}

// From a clip with every value neutral (highlight and colour temperature 0
// too), one value changed: the one filter it brings, and the value that
// filter gets.
TEST(GPUFilterManagerList, EachValueBringsItsFilterOutsideTheNeutralBand)
{
    using Set = std::function<void(QVRenderParameter&)>;
    using Read = std::function<float(const GPUFilterManager::Filter&)>;
    struct Case
    {
        const char* name;
        Set set;
        std::optional<std::type_index> kind;
        Read read = nullptr;
        float expected = 0;
    };
    const Read hue = [](const auto& f) {
        return as<VitrelHueFilter>(f).hue();
    };
    const Read saturation = [](const auto& f) {
        return as<VitrelSaturationFilter>(f).saturation();
    };
    const Read exposure = [](const auto& f) {
        return as<VitrelExposureFilter>(f).exposure();
    };
    const Read brightness = [](const auto& f) {
        return as<VitrelBrightnessFilter>(f).brightness();
    };
    const Read contrast = [](const auto& f) {
        return as<VitrelContrastFilter>(f).contrast();
    };
    const Read sharpness = [](const auto& f) {
        return as<VitrelSharpenFilter>(f).sharpness();
    };
    const Read shadows = [](const auto& f) {
        return as<VitrelHighlightShadowFilter>(f).shadows();
    };
    const Read highlights = [](const auto& f) {
        return as<VitrelHighlightShadowFilter>(f).highlights();
    };
    const Read temperature = [](const auto& f) {
        return as<VitrelWhiteBalanceFilter>(f).temperature();
    };
    const std::vector<Case> cases = {
        {"hue 0.01", [](auto& p) { p.setHue(0.01); }, std::nullopt},
        {"hue 0.02", [](auto& p) { p.setHue(0.02); }, typeid(VitrelHueFilter), hue, 0.02f},
        {"hue -0.02", [](auto& p) { p.setHue(-0.02); }, typeid(VitrelHueFilter), hue, -0.02f},
        {"saturation -100", [](auto& p) { p.setSaturation(-100); }, typeid(VitrelSaturationFilter),
         saturation, 0},
        {"contrast 50", [](auto& p) { p.setContrast(50); }, typeid(VitrelContrastFilter), contrast, 1.5f},
        {"lightness 50", [](auto& p) { p.setLightness(50); }, typeid(VitrelExposureFilter), exposure, 1.0f},
        {"brightness 100", [](auto& p) { p.setBrightness(100); }, typeid(VitrelBrightnessFilter), brightness,
         0.7f},
        {"sharpen 0.5", [](auto& p) { p.setSharpen(0.5); }, typeid(VitrelSharpenFilter), sharpness, 0.5f},
        {"shadow 0.01 counts", [](auto& p) { p.setShadow(0.01); }, typeid(VitrelHighlightShadowFilter),
         shadows, 0.01f},
        {"shadow -0.5 gives no shadows", [](auto& p) { p.setShadow(-0.5); },
         typeid(VitrelHighlightShadowFilter), shadows, 0},
        {"shadow -0.5 keeps highlights at 1", [](auto& p) { p.setShadow(-0.5); },
         typeid(VitrelHighlightShadowFilter), highlights, 1},
        {"highlight 0.01", [](auto& p) { p.setHighlight(0.01); }, std::nullopt},
        {"highlight 0.4", [](auto& p) { p.setHighlight(0.4); }, typeid(VitrelHighlightShadowFilter),
         highlights, 0.4f},
        {"colour temperature 1000", [](auto& p) { p.setColorTemp(1000); }, std::nullopt},
        {"colour temperature 1000.5", [](auto& p) { p.setColorTemp(1000.5); },
         typeid(VitrelWhiteBalanceFilter), temperature, 1000.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVSourcePtr source = clip();
        look(source).setHighlight(0);
        look(source).setColorTemp(0);
        c.set(look(source));
        GPUFilterManager manager;
        const VitrelFilterList list = manager.filterListWithSource(source, nullptr, nullptr);
        if (!c.kind) {
            EXPECT_EQ(kindsOf(list), std::vector<std::type_index>{kPassThrough});
            continue;
        }
        ASSERT_EQ(kindsOf(list), (std::vector<std::type_index>{kPassThrough, *c.kind}));
        EXPECT_FLOAT_EQ(c.read(list[1]), c.expected);
    }
}

TEST(GPUFilterManagerList, ColourRemovalFirstRotationBeforeTheStoredCrop)
{
    const QVSourcePtr source = clip();
    look(source).setColorTemp(0);
    look(source).setHighlight(0);
    look(source).removeBGFilter()->setColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f));
    look(source).setHue(30);
    look(source).cropFilter()->setCropType(1);
    look(source).cropFilter()->setCropRect({0.1, 0.2, 0.5, 0.6});
    // The list keeps the rectangle as stored, whatever the view's orientation.
    PVVitrelView view;
    view.setInterfaceOrientation(4);
    GPUFilterManager manager(&view);

    const VitrelFilterList list = manager.filterListWithSource(source, frameOf(3, 64, 32), nullptr);

    ASSERT_EQ(kindsOf(list), (std::vector<std::type_index>{
                                 kPassThrough, typeid(VitrelRemoveColorFilter), typeid(VitrelHueFilter),
                                 typeid(VitrelRotateFilter), typeid(VitrelFilterAlphaCrop)}));
    const QVector3D removed = as<VitrelRemoveColorFilter>(list[1]).removeColor();
    EXPECT_NEAR(removed.x(), 0.2, 1e-3);
    EXPECT_NEAR(removed.y(), 0.4, 1e-3);
    EXPECT_NEAR(removed.z(), 0.6, 1e-3);
    EXPECT_EQ(as<VitrelFilterAlphaCrop>(list[4]).cropRect(), QRectF(0.1, 0.2, 0.5, 0.6));

    const struct
    {
        int cropType;
        bool cuts;
    } crops[] = {{2, true}, {3, true}, {4, false}, {0, false}};
    for (const auto& crop : crops) {
        SCOPED_TRACE(crop.cropType);
        look(source).cropFilter()->setCropType(crop.cropType);
        const VitrelFilterList cropped = manager.filterListWithSource(source, nullptr, nullptr);
        const bool cuts = dynamic_cast<VitrelCropFilter*>(cropped.back().get()) != nullptr;
        EXPECT_EQ(cuts, crop.cuts);
        if (cuts) {
            EXPECT_EQ(as<VitrelCropFilter>(cropped.back()).cropRegion(), QRectF(0.1, 0.2, 0.5, 0.6));
        }
    }
}

TEST(GPUFilterManagerList, RotationTurnsFramesUprightWithTheirOwnSizeOrder)
{
    const float pi = float(std::numbers::pi);
    const struct
    {
        const char* name;
        QVFramePtr frame;
        float radian;
        QSizeF textureSize;
        QSizeF outputSize;
    } cases[] = {
        {"quarter turn of a pixel buffer", frameOf(3, 1080, 1920, true), -pi / 2, {1920, 1080}, {1080, 1920}},
        {"quarter turn of planes", frameOf(3, 1920, 1080), -pi / 2, {1920, 1080}, {1080, 1920}},
        {"three quarters of planes", frameOf(4, 1920, 1080), -pi * 1.5f, {1920, 1080}, {1080, 1920}},
        {"half turn", frameOf(2, 1920, 1080), -pi, {1920, 1080}, {1920, 1080}},
        {"unknown code", frameOf(9, 640, 360), 0, {640, 360}, {640, 360}},
    };
    GPUFilterManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rotate =
            std::dynamic_pointer_cast<VitrelRotateFilter>(manager.roateFilterWithFrameData(c.frame, nullptr));
        ASSERT_TRUE(rotate);
        EXPECT_FLOAT_EQ(rotate->radian(), c.radian);
        EXPECT_EQ(rotate->textureSize(), c.textureSize);
        EXPECT_EQ(rotate->outputSize(), c.outputSize);
    }
    EXPECT_FALSE(manager.roateFilterWithFrameData(frameOf(1, 640, 360), nullptr));
    EXPECT_FALSE(manager.roateFilterWithFrameData(nullptr, nullptr));
}

TEST(GPUFilterManagerList, CropRectangleFollowsTheViewsOrientation)
{
    const QRectF rect(0.1, 0.2, 0.5, 0.6);
    const struct
    {
        int orientation;
        QRectF mapped;
    } cases[] = {
        {4, {0.4, 0.2, 0.5, 0.6}}, {2, {0.2, 0.1, 0.6, 0.5}}, {1, {0.2, 0.4, 0.6, 0.5}}, {3, rect}, {0, rect},
    };
    PVVitrelView view;
    GPUFilterManager manager(&view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        view.setInterfaceOrientation(c.orientation);
        const QRectF mapped = manager.fetchFrame(rect, 0);
        EXPECT_NEAR(mapped.x(), c.mapped.x(), 1e-9);
        EXPECT_NEAR(mapped.y(), c.mapped.y(), 1e-9);
        EXPECT_NEAR(mapped.width(), c.mapped.width(), 1e-9);
        EXPECT_NEAR(mapped.height(), c.mapped.height(), 1e-9);
    }
    EXPECT_EQ(GPUFilterManager().fetchFrame(rect, 4), rect) << "without a view";
}

TEST(GPUFilterManagerChain, FixedChainAlwaysHoldsTheFiveColourFiltersAndMapsTheCrop)
{
    const QVSourcePtr source = clip();
    look(source).setSharpen(3);
    look(source).setShadow(0.5);
    look(source).setSaturation(20);
    look(source).cropFilter()->setCropType(1);
    look(source).cropFilter()->setCropRect({0.1, 0.2, 0.5, 0.6});
    PVVitrelView view;
    view.setInterfaceOrientation(2);
    GPUFilterManager manager(&view);
    const auto upstream = std::make_shared<VitrelFilter>();

    onProcessingQueue([&] { manager.addfilter(upstream, source, frameOf(2, 64, 32), nullptr); });

    std::vector<std::type_index> chain;
    std::vector<std::shared_ptr<VitrelOutput>> filters;
    for (auto output = std::static_pointer_cast<VitrelOutput>(upstream); !output->targets().empty();) {
        ASSERT_EQ(output->targets().size(), 1u);
        output = std::dynamic_pointer_cast<VitrelOutput>(output->targets().front());
        ASSERT_TRUE(output);
        chain.emplace_back(typeid(*output));
        filters.push_back(output);
    }
    ASSERT_EQ(chain, (std::vector<std::type_index>{
                         typeid(VitrelRotateFilter), typeid(VitrelHueFilter), typeid(VitrelSaturationFilter),
                         typeid(VitrelExposureFilter), typeid(VitrelBrightnessFilter),
                         typeid(VitrelContrastFilter), typeid(VitrelFilterAlphaCrop)}));
    EXPECT_EQ(as<VitrelHueFilter>(filters[1]).hue(), 0.0f) << "present also at 0";
    EXPECT_FLOAT_EQ(as<VitrelSaturationFilter>(filters[2]).saturation(), 1.2f);
    EXPECT_EQ(as<VitrelContrastFilter>(filters[5]).contrast(), 1.0f);
    const QRectF mapped = as<VitrelFilterAlphaCrop>(filters[6]).cropRect();
    EXPECT_NEAR(mapped.x(), 0.2, 1e-6);
    EXPECT_NEAR(mapped.y(), 0.1, 1e-6);
    EXPECT_NEAR(mapped.width(), 0.6, 1e-6);
    EXPECT_EQ(manager.lastFilter(), filters.back());
}

TEST(GPUFilterManagerChain, SpecialEffectStepDropsTheParticleViewWhenTheEffectEnds)
{
    class Particles : public QVSource::ParticleView
    {
    public:
        void removeFromSuperview() override { ++removed; }
        int removed = 0;
    };
    const struct
    {
        const char* name;
        std::int32_t effect;
        std::int32_t seen;
        bool transitioning;
        bool dropped;
        std::int32_t recorded;
    } cases[] = {
        {"the same particle effect plays on", 3, 3, false, false, 3},
        {"another particle effect", 4, 3, false, true, 4},
        {"an effect without particles", 9, 9, false, true, 9},
        {"inside a transition", 3, 3, true, true, 3},
        {"a new effect inside a transition", 5, 3, true, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVSourcePtr source = clip();
        look(source).setSpecialEffectType(c.effect);
        source->setCurrentEffect(c.seen);
        const auto particles = std::make_shared<Particles>();
        source->setParticleView(particles);
        GPUFilterManager manager;
        manager.setIsTransitioning(c.transitioning);

        EXPECT_FALSE(manager.specialEffectFilterWithSource(source, nullptr));
        EXPECT_EQ(particles->removed, c.dropped ? 1 : 0);
        EXPECT_EQ(source->particleView() == nullptr, c.dropped);
        EXPECT_EQ(source->currentEffect(), c.recorded);
    }
}

TEST(GPUFilterManagerChain, MovieWithoutSourceOrFrameFeedsTheViewThroughOnePassThrough)
{
    PVVitrelView view;
    GPUFilterManager manager(&view);
    const auto movie = std::make_shared<QVVitrelMovie>();

    onProcessingQueue([&] { manager.setupWithMovie(movie, 0, nullptr, nullptr); });

    ASSERT_EQ(movie->targets().size(), 1u);
    const auto only = std::dynamic_pointer_cast<VitrelOutput>(movie->targets().front());
    ASSERT_TRUE(only);
    EXPECT_EQ(std::type_index(typeid(*only)), kPassThrough);
    EXPECT_EQ(only->targets(), std::vector<VitrelInputPtr>{view.target()});
    EXPECT_EQ(manager.lastFilter(), only);
    EXPECT_EQ(manager.firstMovie(), movie);

    // A turned frame without a source: its rotation alone.
    const auto turned = std::make_shared<QVVitrelMovie>();
    onProcessingQueue([&] { manager.setupWithMovie(turned, 0, nullptr, frameOf(3, 64, 32)); });
    EXPECT_TRUE(std::dynamic_pointer_cast<VitrelRotateFilter>(manager.lastFilter()));
    EXPECT_EQ(turned->targets().size(), 1u);
}

TEST(GPUFilterManagerChain, ClipChainEndsWithTheClipsOwnFilters)
{
    QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true);
    const QVSourcePtr source = clip();
    const auto flip = QVFilterSource::filterWithType(26);
    const auto relief = QVFilterSource::filterWithType(22);
    relief->setStartTime(100);
    relief->setDuration(1);
    look(source).setFilters({flip, relief, QVFilterSource::filterWithType(47)});
    GPUFilterManager manager;
    const auto movie = std::make_shared<QVVitrelMovie>();

    onProcessingQueue([&] { manager.setupWithMovie(movie, 0, source, nullptr); });
    QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false);

    std::vector<std::type_index> chain;
    for (std::shared_ptr<VitrelOutput> output = movie; !output->targets().empty();) {
        output = std::dynamic_pointer_cast<VitrelOutput>(output->targets().front());
        ASSERT_TRUE(output);
        chain.emplace_back(typeid(*output));
    }
    // Clip filters are not timed: the later one appears too; the timed
    // effect has no OpenGL form and adds nothing.
    EXPECT_EQ(chain, (std::vector<std::type_index>{kPassThrough, typeid(VitrelHighlightShadowFilter),
                                                   typeid(VitrelWhiteBalanceFilter), typeid(VitrelFlipFilter),
                                                   typeid(VitrelReliefFilter)}));
    EXPECT_EQ(manager.source(), source);
    EXPECT_TRUE(manager.lastFilter()->targets().empty()) << "no view to connect";
}
