#include "engine/render/VitrelFilterTypes.h"

#include "engine/gl/VitrelBasaltFilter.h"
#include "engine/gl/VitrelBeautifyFilter.h"
#include "engine/gl/VitrelBlueVelvetFilter.h"
#include "engine/gl/VitrelCreekFilter.h"
#include "engine/gl/VitrelFishEyeFilter.h"
#include "engine/gl/VitrelFlipFilter.h"
#include "engine/gl/VitrelGhostFilter.h"
#include "engine/gl/VitrelGlitchFilter.h"
#include "engine/gl/VitrelGymnopediesFilter.h"
#include "engine/gl/VitrelKyotoFilte.h"
#include "engine/gl/VitrelLicoriceFilter.h"
#include "engine/gl/VitrelLinearBlurFilter.h"
#include "engine/gl/VitrelMalachiteFilter.h"
#include "engine/gl/VitrelMasaicBokehFilter.h"
#include "engine/gl/VitrelMasaicFilter.h"
#include "engine/gl/VitrelMasaicGrainyFilter.h"
#include "engine/gl/VitrelMasaicHexagonFilter.h"
#include "engine/gl/VitrelMasaicHorizentalFilter.h"
#include "engine/gl/VitrelMasaicRoundFilter.h"
#include "engine/gl/VitrelMasaicVerticalFilter.h"
#include "engine/gl/VitrelMirrorFilter.h"
#include "engine/gl/VitrelNeonFilter.h"
#include "engine/gl/VitrelRadialBlurFilter.h"
#include "engine/gl/VitrelReliefFilter.h"
#include "engine/gl/VitrelRosewoodFilter.h"
#include "engine/gl/VitrelSwirl2Filter.h"
#include "engine/gl/VitrelSwirlFilter.h"
#include "engine/gl/VitrelTVWallFilter.h"
#include "engine/gl/VitrelThamesFilter.h"
#include "engine/gl/VitrelTriangleFilter.h"
#include "engine/gl/VitrelVeldeFilter.h"
#include "engine/gl/VitrelVideoWallFilter.h"
#include "engine/gl/VitrelWaveFilter.h"
#include "engine/gl/VitrelWhirlpoolFilter.h"

#include "platform/gl/VitrelBrightnessFilter.h"
#include "platform/gl/VitrelContrastFilter.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelGaussianBlurFilter.h"
#include "platform/gl/VitrelGrayscaleFilter.h"
#include "platform/gl/VitrelHSBFilter.h"
#include "platform/gl/VitrelLookupFilter.h"
#include "platform/gl/VitrelShaderFile.h"

namespace engine {

namespace {

using platform::gl::VitrelOutput;

enum class LookUse { FilterTrack, StillImage };

struct Look
{
    VitrelFilterList filters;
    // Lookup looks, mosaics and the bare lookup filter stay in the context
    // they were made in when a still picture's look is placed.
    bool takesContext = true;
};

template <class Filter, class... Arguments> std::shared_ptr<VitrelOutput> made(Arguments&&... arguments)
{
    return std::make_shared<Filter>(std::forward<Arguments>(arguments)...);
}

std::shared_ptr<VitrelOutput> brightness(float value)
{
    auto filter = std::make_shared<platform::gl::VitrelBrightnessFilter>();
    filter->setBrightness(value);
    return filter;
}

std::shared_ptr<VitrelOutput> contrast(float value)
{
    auto filter = std::make_shared<platform::gl::VitrelContrastFilter>();
    filter->setContrast(value);
    return filter;
}

// Hue rotation (degrees), then saturation and brightness factors; a look
// without a hue rotation (0) or a brightness factor (1) leaves that step out.
std::shared_ptr<VitrelOutput> hsb(float hueDegrees, float saturation, float brightnessFactor)
{
    auto filter = std::make_shared<platform::gl::VitrelHSBFilter>();
    if (hueDegrees != 0)
        filter->rotateHue(hueDegrees);
    filter->adjustSaturation(saturation);
    if (brightnessFactor != 1)
        filter->adjustBrightness(brightnessFactor);
    return filter;
}

std::shared_ptr<VitrelOutput> program(const char* name)
{
    return platform::gl::VitrelShaderFile::filterWithFragmentShaderFromFile(QString::fromLatin1(name));
}

// The colour looks 1 to 8 and 10; brightness and contrast are fractions of 255.
VitrelFilterList colourLook(int filterType)
{
    using platform::gl::VitrelGrayscaleFilter;
    switch (filterType) {
    case 1:
        return {program("Shader1")};
    case 2:
        return {contrast(230 / 255.0f), brightness(80 / 255.0f), hsb(0, 1.15f, 1.15f), program("Shader2")};
    case 3:
        return {made<VitrelGrayscaleFilter>(), brightness(50 / 255.0f), contrast(250 / 255.0f)};
    case 4:
        return {made<VitrelGrayscaleFilter>(), brightness(60 / 255.0f), contrast(180 / 255.0f),
                hsb(0, 1.2f, 1), program("Shader4")};
    case 5:
        return {brightness(5 / 255.0f), contrast(250 / 255.0f), hsb(0, 1.5f, 1), program("Shader5")};
    case 6:
        return {brightness(60 / 255.0f), contrast(240 / 255.0f), hsb(0, 1.3f, 1), program("Shader6")};
    case 7:
        return {brightness(60 / 255.0f), contrast(240 / 255.0f), hsb(0, 1.4f, 1), program("Shader7")};
    case 8:
        return {brightness(40 / 255.0f), contrast(230 / 255.0f), hsb(-20, 1.2f, 0.95f), program("Shader81"),
                program("Shader82")};
    case 10:
        return {hsb(0, 1.7f, 1), program("Shader10")};
    default:
        return {};
    }
}

std::shared_ptr<VitrelOutput> lookupLook(int filterType)
{
    switch (filterType) {
    case 11:
        return made<VitrelLicoriceFilter>();
    case 12:
        return made<VitrelBasaltFilter>();
    case 13:
        return made<VitrelMalachiteFilter>();
    case 14:
        return made<VitrelGymnopediesFilter>();
    case 15:
        return made<VitrelCreekFilter>();
    case 16:
        return made<VitrelKyotoFilte>();
    case 17:
        return made<VitrelBlueVelvetFilter>();
    case 18:
        return made<VitrelVeldeFilter>();
    case 19:
        return made<VitrelRosewoodFilter>();
    case 20:
        return made<VitrelThamesFilter>();
    default:
        return nullptr;
    }
}

// The picture effects 21, 22 and 26 to 38 but the mosaic (28); the two uses
// differ in the swirl and the glitch.
std::shared_ptr<VitrelOutput> effect(int filterType, LookUse use)
{
    switch (filterType) {
    case 21:
        return made<VitrelBeautifyFilter>();
    case 22:
        return made<VitrelReliefFilter>();
    case 26:
        return made<VitrelFlipFilter>();
    case 27:
        return made<VitrelMirrorFilter>();
    case 29:
        return made<VitrelTriangleFilter>();
    case 30:
        return made<VitrelNeonFilter>();
    case 31:
        return made<VitrelGhostFilter>();
    case 32:
        return use == LookUse::FilterTrack ? made<VitrelSwirl2Filter>() : made<VitrelSwirlFilter>();
    case 33:
        return made<VitrelFishEyeFilter>();
    case 34:
        return made<VitrelWaveFilter>();
    case 35:
        return made<VitrelWhirlpoolFilter>();
    case 36:
        return use == LookUse::FilterTrack ? made<VitrelGlitchFilter>() : nullptr;
    case 37:
        return made<VitrelTVWallFilter>();
    case 38:
        return made<VitrelVideoWallFilter>();
    default:
        return nullptr;
    }
}

// One list of filters, or none, for the type.
Look lookForFilterType(int filterType, LookUse use, int mosaicType)
{
    if (VitrelFilterList colour = colourLook(filterType); !colour.empty())
        return {std::move(colour)};
    if (filterType == 9) {
        auto blur = std::make_shared<platform::gl::VitrelGaussianBlurFilter>();
        blur->setBlurRadiusInPixels(2);
        return {{blur}};
    }
    if (auto lookup = lookupLook(filterType))
        return {{lookup}, false};
    if (filterType == 28) {
        if (use == LookUse::FilterTrack)
            return {{made<VitrelMasaicFilter>()}};
        auto mosaic = newVitrelMosaicFilter(mosaicType);
        if (!mosaic)
            return {};
        const int strength = static_cast<VitrelMosaicPatternFilter&>(*mosaic).strength();
        setVitrelMosaicArea(*mosaic, strength, 0, 0, 1, 1);
        return {{mosaic}, false};
    }
    if (filterType == 46 && use == LookUse::StillImage)
        return {{made<platform::gl::VitrelLookupFilter>()}, false};
    if (auto picked = effect(filterType, use))
        return {{picked}};
    return {};
}

} // namespace

VitrelFilterList vitrelFiltersForFilterType(int filterType)
{
    Look look = lookForFilterType(filterType, LookUse::FilterTrack, 0);
    if (look.filters.empty())
        return {made<platform::gl::VitrelFilter>()};
    return std::move(look.filters);
}

VitrelFilterList vitrelStillLookFilters(int filterType, int mosaicType,
                                        const platform::gl::VitrelOpenGLContextPtr& context)
{
    Look look = lookForFilterType(filterType, LookUse::StillImage, mosaicType);
    if (look.takesContext) {
        for (const std::shared_ptr<VitrelOutput>& filter : look.filters)
            filter->setOpenGLContext(context);
    }
    return std::move(look.filters);
}

std::shared_ptr<VitrelOutput> newVitrelLinearBlurFilter(const QPointF& center, float angle,
                                                        std::int32_t strength, float width)
{
    auto blur = std::make_shared<VitrelLinearBlurFilter>();
    blur->setCenter(center);
    blur->setAngle(angle);
    blur->setStrength(strength);
    blur->setWidth(width);
    return blur;
}

std::shared_ptr<VitrelOutput> newVitrelRadialBlurFilter(const QPointF& center, float radius,
                                                        std::int32_t strength)
{
    auto blur = std::make_shared<VitrelRadialBlurFilter>();
    blur->setCenter(center);
    blur->setRadius(radius);
    blur->setStrength(strength);
    return blur;
}

std::shared_ptr<VitrelOutput> newVitrelMosaicFilter(int mosaicType)
{
    switch (mosaicType) {
    case 0:
        return made<VitrelMasaicFilter>();
    case 1:
        return made<VitrelMasaicRoundFilter>();
    case 2:
        return made<VitrelMasaicHexagonFilter>();
    case 3:
        return made<VitrelMasaicBokehFilter>();
    case 4:
        return made<VitrelMasaicGrainyFilter>();
    case 5:
        return made<VitrelMasaicHorizentalFilter>();
    case 6:
        return made<VitrelMasaicVerticalFilter>();
    default:
        return nullptr;
    }
}

void setVitrelMosaicArea(VitrelOutput& filter, std::int32_t strength, float startX, float startY, float width,
                         float height)
{
    auto& mosaic = static_cast<VitrelMosaicPatternFilter&>(filter);
    mosaic.setStrength(strength);
    mosaic.setStartX(startX);
    mosaic.setStartY(startY);
    mosaic.setWidth(width);
    mosaic.setHeight(height);
}

} // namespace engine
