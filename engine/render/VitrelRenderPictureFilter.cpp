#include "engine/render/VitrelRenderPictureFilter.h"

#include "engine/gl/QVVitrelMovie.h"
#include "engine/render/PVTransitionFragmentString.h"
#include "engine/render/QVMaskFilter.h"
#include "engine/render/RenderPictureConstants.h"

#include "platform/gl/ShaderDialect.h"
#include "platform/gl/VitrelPicture.h"

#include <QVector4D>

#include <algorithm>
#include <array>

namespace engine {

namespace {

bool renderPictureReadsMask(int transitionType)
{
    return transitionType >= 47 && transitionType <= 49;
}

// Hands the mask picture to the filter's second input. The filter cannot be
// the picture's target itself: it is not owned by a shared pointer while it
// is being made.
class RenderPictureMaskInput : public platform::gl::VitrelInput
{
public:
    explicit RenderPictureMaskInput(platform::gl::VitrelInput& filter) : m_filter(filter) {}

    void setInputSize(QSize size, int textureIndex) override { m_filter.setInputSize(size, textureIndex); }
    void setInputFramebuffer(const platform::gl::VitrelFramebufferPtr& framebuffer, int textureIndex) override
    {
        m_filter.setInputFramebuffer(framebuffer, textureIndex);
    }
    void newFrameReadyAtTime(const platform::gl::VitrelFrameTime& time, int textureIndex) override
    {
        m_filter.newFrameReadyAtTime(time, textureIndex);
    }

private:
    platform::gl::VitrelInput& m_filter;
};

QString renderPictureShader(int transitionType, bool planes)
{
    return platform::gl::coreProfileFragmentShader(
        planes ? PVTransitionFragmentString::planarFragmentShaderStringForTransitionType(transitionType)
               : PVTransitionFragmentString::fragmentShaderStringForTransitionType(transitionType, false));
}

bool renderPictureTakesPlanes(int transitionType, VitrelRenderPictureFilter::PictureInput input)
{
    return input == VitrelRenderPictureFilter::PictureInput::Planes &&
           VitrelRenderPictureFilter::canTakePlanes(transitionType);
}

int renderPictureInputCount(int transitionType, bool planes)
{
    if (planes)
        return 3;
    return renderPictureReadsMask(transitionType) ? 2 : 1;
}

} // namespace

bool VitrelRenderPictureFilter::canTakePlanes(int transitionType)
{
    return !renderPictureReadsMask(transitionType);
}

VitrelRenderPictureFilter::VitrelRenderPictureFilter(int transitionType, PictureInput input)
    : VitrelFilter(vertexShaderString(), renderPictureShader(transitionType, renderPictureTakesPlanes(transitionType, input)),
                   renderPictureInputCount(transitionType, renderPictureTakesPlanes(transitionType, input)))
    , m_transitionType(transitionType)
    , m_takesPlanes(renderPictureTakesPlanes(transitionType, input))
    , m_fragmentShader(renderPictureShader(transitionType, m_takesPlanes))
{
    if (m_takesPlanes) {
        QMatrix3x3 conversion;
        const std::array<float, 9>& columns = QVVitrelMovie::colorConversion601();
        std::copy(columns.begin(), columns.end(), conversion.data());
        setMatrix3f(conversion, QStringLiteral("colorConversionMatrix"));
    }
    // Filters of one shader share its program, so every uniform gets a value
    // of this filter's own; the picture fills its output until told otherwise.
    setSize(QSizeF(1, 1), QStringLiteral("scal"));
    setSize(QSizeF(1, 1), QStringLiteral("scaleAspect"));
    setPoint(QPointF(0, 0), QStringLiteral("centerAspect"));
    setFloat(0.0f, QStringLiteral("interfaceOrientation"));
    // Fading a picture fades its alpha, leaving the colours for the mix.
    setInteger(1, QStringLiteral("isProcessImage"));
    setInteger(0, QStringLiteral("rotateImage"));
    setAspect(0.0f);
    setOpacity(1.0f);
    setIsEmptyTexture(false);
    setIsHorizontalMirror(false);
    setIsVerticalMirror(false);
    setBgColor(QColor(0, 0, 0, 0));
    setBlurRadius(0.0f);
    setRotate(0.0);
    setIsOnlyShowBG(false);
    if (renderPictureReadsMask(transitionType))
        takeMaskPicture();
}

QString VitrelRenderPictureFilter::frameFragmentShader() const
{
    const auto first = [this](const char* name, float unset) {
        const std::vector<float> values = uniformFloats(QString::fromLatin1(name));
        return values.empty() ? unset : values.front();
    };
    const std::vector<float> background = uniformFloats(QStringLiteral("bgColor"));
    RenderPictureSwitches switches;
    switches.isHorizontalMirror = first("isHorizontalMirror", 0) != 0;
    switches.isVerticalMirror = first("isVerticalMirror", 0) != 0;
    switches.isEmptyTexture = first("isEmptyTexture", 0) != 0;
    switches.isOnlyShowBG = first("isOnlyShowBG", 0) != 0;
    switches.rotate = first("rotate", 0);
    switches.blurRadius = first("blurRadius", 0);
    switches.opacity = first("opacity", 1);
    if (background.size() == 4)
        switches.bgColor = QColor::fromRgbF(background[0], background[1], background[2], background[3]);
    const RenderPictureConstants constants = renderPictureFrameConstants(switches);
    const QString key = renderPictureConstantsKey(constants);
    auto found = m_variants.find(key);
    if (found == m_variants.end())
        found = m_variants.insert(key, renderPictureShaderWithConstants(m_fragmentShader, constants));
    return found.value();
}

void VitrelRenderPictureFilter::takeMaskPicture()
{
    // The picture goes once to the second input and stays there as a still
    // input for every frame of the first.
    platform::gl::VitrelPicture mask(QVMaskFilter::defaultMaskImage());
    mask.addTarget(std::make_shared<RenderPictureMaskInput>(*this), 1);
    mask.processImage();
}

void VitrelRenderPictureFilter::setAspect(float aspect)
{
    setFloat(aspect, QStringLiteral("aspectValue"));
    // The motion blurs take one sample pair per whole unit of their length.
    setInteger(std::max(0, int(aspect)), QStringLiteral("aspectCount"));
}

void VitrelRenderPictureFilter::setCoordSize(QSizeF size)
{
    setSize(size, QStringLiteral("coordSize"));
}

void VitrelRenderPictureFilter::setScaleAspect(QSizeF scale)
{
    setSize(scale, QStringLiteral("scaleAspect"));
}

void VitrelRenderPictureFilter::setCenterAspect(QPointF centre)
{
    setPoint(centre, QStringLiteral("centerAspect"));
}

void VitrelRenderPictureFilter::setOpacity(float opacity)
{
    setFloat(opacity, QStringLiteral("opacity"));
}

void VitrelRenderPictureFilter::setIsEmptyTexture(bool isEmpty)
{
    setInteger(isEmpty ? 1 : 0, QStringLiteral("isEmptyTexture"));
}

void VitrelRenderPictureFilter::setIsHorizontalMirror(bool isMirror)
{
    setInteger(isMirror ? 1 : 0, QStringLiteral("isHorizontalMirror"));
}

void VitrelRenderPictureFilter::setIsVerticalMirror(bool isMirror)
{
    setInteger(isMirror ? 1 : 0, QStringLiteral("isVerticalMirror"));
}

void VitrelRenderPictureFilter::setBgColor(const QColor& colour)
{
    setFloatVec4(QVector4D(colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()), QStringLiteral("bgColor"));
}

void VitrelRenderPictureFilter::setBlurRadius(float radius)
{
    setFloat(PVTransitionFragmentString::boundedBlurRadius(radius), QStringLiteral("blurRadius"));
}

void VitrelRenderPictureFilter::setRotate(double radians)
{
    setFloat(float(radians), QStringLiteral("rotate"));
}

void VitrelRenderPictureFilter::setIsOnlyShowBG(bool isOnlyBackground)
{
    setInteger(isOnlyBackground ? 1 : 0, QStringLiteral("isOnlyShowBG"));
}

} // namespace engine
