#pragma once

#include "engine/metal/QVMetalImageOutput.h"
#include "engine/render/RenderPictureConstants.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace engine {

class QVMetalImageInput;

// The compute path's per-clip transition and geometry node: draws its input
// (slot 0) into an output of `coordSize` pixels at the rectangle given by
// `centerAspect` (origin) and `scaleAspect` (size) in parts of the output,
// y up, turned by `rotate` (radians), mirrored, faded by `opacity`, over the
// background colour or a blurred copy of the picture, and through the
// transition of its type at progress `aspect`. The fading types 47 to 49
// hold the mask picture at their second input.
//
// Its kernel is made from the OpenGL path's picture shader for the same
// transition type (PVTransitionFragmentString), so both paths draw a clip
// alike. Without a device, or when the kernel does not build, make() gives
// none.
class QVMetalImageRenderPictureFilter : public QVMetalImageOutput
{
public:
    explicit QVMetalImageRenderPictureFilter(std::int32_t transitionType = 0);

    // Parameters a kernel variant holds as constants: (member name, GLSL
    // value) pairs.
    using KernelConstants = RenderPictureConstants;
    // The compute kernel of the transition type's picture shader; the members
    // named in `constants` become those constants, so that the compiler drops
    // the branches they rule out. Empty when the shader has a uniform that is
    // not a parameter, or a constant names no parameter.
    static QString kernelSourceForTransitionType(std::int32_t transitionType,
                                                 const KernelConstants& constants = {});
    // The kernel function of the transition type's picture shader with the
    // constants, named apart for each set of them; none when there is no
    // such kernel source.
    static platform::metal::FunctionPtr kernelFunction(std::int32_t transitionType,
                                                       const KernelConstants& constants = {});
    // The constants of the variant that draws with the current parameters
    // (renderPictureFrameConstants).
    KernelConstants frameConstants() const;

    bool loadCPS() override;
    // The output keeps the size it is given (the container), not its
    // input's.
    bool autoSize() const override { return false; }
    // Every source feeds the picture input.
    int nextAvailableTextureIndex() const override { return 0; }

    std::int32_t transitionType() const { return m_transitionType; }
    float aspect() const { return m_aspect; }
    void setAspect(float aspect) { m_aspect = aspect; }
    QSizeF coordSize() const { return m_coordSize; }
    // Also the output size.
    void setCoordSize(const QSizeF& size);
    QSizeF scaleAspect() const { return m_scaleAspect; }
    void setScaleAspect(const QSizeF& scale) { m_scaleAspect = scale; }
    QPointF centerAspect() const { return m_centerAspect; }
    void setCenterAspect(const QPointF& centre) { m_centerAspect = centre; }
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    bool isEmptyTexture() const { return m_isEmptyTexture; }
    void setIsEmptyTexture(bool empty) { m_isEmptyTexture = empty; }
    bool isHorizontalMirror() const { return m_isHorizontalMirror; }
    void setIsHorizontalMirror(bool mirror) { m_isHorizontalMirror = mirror; }
    bool isVerticalMirror() const { return m_isVerticalMirror; }
    void setIsVerticalMirror(bool mirror) { m_isVerticalMirror = mirror; }
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor& colour) { m_bgColor = colour; }
    float blurRadius() const { return m_blurRadius; }
    // Bounded as on the OpenGL path (PVTransitionFragmentString::boundedBlurRadius).
    void setBlurRadius(float radius);
    double rotate() const { return m_rotate; }
    void setRotate(double radians) { m_rotate = radians; }
    bool isOnlyShowBG() const { return m_isOnlyShowBG; }
    void setIsOnlyShowBG(bool only) { m_isOnlyShowBG = only; }

    // Notes which still picture (the sender's outputPictureKey) the slot's
    // texture holds.
    void setInputTexture(const platform::metal::TexturePtr& texture, int index,
                         QVMetalImageOutput* previousTarget) override;

protected:
    // The values go into a new buffer for every pass, so passes already
    // encoded keep theirs.
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;
    // The variant of frameConstants(), built in the background on first
    // use; cps until it is ready, and when it does not build.
    platform::metal::ComputePipelineStatePtr framePipeline() override;
    // A still picture placed again with the same parameters, kernel and
    // masks into the same output draws what the output holds already.
    bool passChangesOutput(const platform::metal::ComputePipelineStatePtr& pipeline) override;

private:
    // What a pass drew: only still pictures as inputs (each by the key its
    // sender gave), with that kernel and those parameters, into that output.
    struct DrawnPass
    {
        platform::metal::TexturePtr output;
        platform::metal::ComputePipelineStatePtr pipeline;
        QByteArray parameters;
        std::array<qint64, 3> inputPictures{};

        bool operator==(const DrawnPass& other) const = default;
    };
    // A still picture one of the input slots holds.
    struct InputPicture
    {
        platform::metal::TexturePtr texture;
        qint64 key = 0;
    };

    QByteArray parameterBytes() const;
    // The pass the current settings draw with the pipeline; none when an
    // input is not a known still picture.
    std::optional<DrawnPass> passWith(const platform::metal::ComputePipelineStatePtr& pipeline) const;


    std::int32_t m_transitionType;
    float m_aspect = 0;
    QSizeF m_coordSize;
    QSizeF m_scaleAspect{1, 1};
    QPointF m_centerAspect;
    float m_opacity = 1;
    bool m_isEmptyTexture = false;
    bool m_isHorizontalMirror = false;
    bool m_isVerticalMirror = false;
    QColor m_bgColor{0, 0, 0, 0};
    float m_blurRadius = 0;
    double m_rotate = 0;
    bool m_isOnlyShowBG = false;
    platform::metal::BufferPtr m_buffer;
    std::shared_ptr<QVMetalImageInput> m_mask;
    std::array<InputPicture, 3> m_inputPictures;
    // The pass that last drew the output, when it drew still pictures only,
    // and the one the frame under way is to draw.
    std::optional<DrawnPass> m_drawn;
    std::optional<DrawnPass> m_passToDraw;
};

} // namespace engine
