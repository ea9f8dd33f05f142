#include "engine/render/QVMetalImageRenderPictureFilter.h"

#include "engine/metal/MetalParameterEncoding.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/render/PVTransitionFragmentString.h"
#include "engine/render/QVMaskFilter.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderPictureConstants.h"

#include "platform/metal/Device.h"
#include "platform/metal/Library.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace engine {

namespace {

// The picture shader's plain uniforms, gathered into one block in std140
// order; the byte offsets below follow it.
const QString kParameterBlock = QStringLiteral(R"(layout(std140, binding = 0) uniform RenderPictureParameters {
    vec4 bgColor;
    vec2 coordSize;
    vec2 scal;
    vec2 centerAspect;
    vec2 scaleAspect;
    float aspectValue;
    float blurRadius;
    float interfaceOrientation;
    float rotate;
    float opacity;
    int aspectCount;
    int rotateImage;
    int isProcessImage;
    int isHorizontalMirror;
    int isVerticalMirror;
    int isEmptyTexture;
    int isOnlyShowBG;
};
)");

enum ParameterOffset : std::size_t {
    kBgColorOffset = 0,
    kCoordSizeOffset = 16,
    kScalOffset = 24,
    kCenterAspectOffset = 32,
    kScaleAspectOffset = 40,
    kAspectValueOffset = 48,
    kBlurRadiusOffset = 52,
    kRotateOffset = 60,
    kOpacityOffset = 64,
    kAspectCountOffset = 68,
    kProcessImageOffset = 76,
    kHorizontalMirrorOffset = 80,
    kVerticalMirrorOffset = 84,
    kEmptyTextureOffset = 88,
    kOnlyShowBGOffset = 92,
    kParameterLength = 96,
};

constexpr std::int32_t kFirstMaskedType = 47;
constexpr std::int32_t kLastMaskedType = 49;

QString kernelName(std::int32_t transitionType)
{
    return QStringLiteral("RenderPictureFilter%1").arg(transitionType);
}

void place(QByteArray& block, std::size_t offset, const QByteArray& bytes)
{
    block.replace(qsizetype(offset), bytes.size(), bytes);
}

// The parameter block with the members of `constants` renamed out of the way
// (their bytes stay where they are) and followed by constants of their names;
// empty when a constant names no member.
QString parameterBlock(const QVMetalImageRenderPictureFilter::KernelConstants& constants)
{
    QString block = kParameterBlock;
    QString declarations;
    for (const auto& [name, value] : constants) {
        const QRegularExpression member(QStringLiteral("^    (\\w+) %1;$").arg(name),
                                        QRegularExpression::MultilineOption);
        const QRegularExpressionMatch found = member.match(block);
        if (!found.hasMatch()) {
            qCWarning(lcRender) << "The picture kernel has no parameter" << name;
            return {};
        }
        const QString type = found.captured(1);
        block.replace(found.capturedStart(), found.capturedLength(),
                      QStringLiteral("    %1 fixed_%2;").arg(type, name));
        declarations += QStringLiteral("const %1 %2 = %3;\n").arg(type, name, value);
    }
    return block + declarations;
}

} // namespace

QVMetalImageRenderPictureFilter::QVMetalImageRenderPictureFilter(std::int32_t transitionType)
    : m_transitionType(transitionType)
{
}

QString QVMetalImageRenderPictureFilter::kernelSourceForTransitionType(std::int32_t transitionType,
                                                                      const KernelConstants& constants)
{
    const QString block = parameterBlock(constants);
    if (block.isEmpty())
        return {};
    QString text = PVTransitionFragmentString::fragmentShaderStringForTransitionType(transitionType, false);

    // Plain uniforms move into the parameter block; each must be one of its
    // members, or the kernel would read a value nobody sets.
    static const QRegularExpression plainUniform(QStringLiteral("^uniform (?:int|float|vec2|vec4) (\\w+);\\n"),
                                                 QRegularExpression::MultilineOption);
    for (auto match = plainUniform.globalMatch(text); match.hasNext();) {
        const QString name = match.next().captured(1);
        if (!kParameterBlock.contains(QRegularExpression(QStringLiteral("\\b%1;").arg(name)))) {
            qCWarning(lcRender) << "The picture shader's uniform" << name << "has no parameter";
            return {};
        }
    }
    text.remove(plainUniform);

    // Texture slot i of a compute pass is sampler unit i: the output is
    // slot 0, the picture input slot 0 arrives at 1, the mask at 2.
    text.replace(QStringLiteral("uniform sampler2D inputImageTexture;"),
                 QStringLiteral("layout(binding = 1) uniform sampler2D inputImageTexture;"));
    text.replace(QStringLiteral("uniform sampler2D inputImageTexture2;"),
                 QStringLiteral("layout(binding = 2) uniform sampler2D inputImageTexture2;"));
    // The fragment's inputs and output become globals that the kernel's
    // own main sets and stores for each pixel.
    static const QRegularExpression varyingWord(QStringLiteral("\\bvarying\\s+"));
    static const QRegularExpression texture2DWord(QStringLiteral("\\btexture2D\\b"));
    static const QRegularExpression fragColorWord(QStringLiteral("\\bgl_FragColor\\b"));
    static const QRegularExpression mainWord(QStringLiteral("\\bmain\\b"));
    text.replace(varyingWord, QString());
    text.replace(texture2DWord, QStringLiteral("texture"));
    text.replace(fragColorWord, QStringLiteral("fragmentColor"));
    text.replace(mainWord, QStringLiteral("pictureMain"));

    return QStringLiteral("#version 430\n"
                          "layout(local_size_x = 16, local_size_y = 16) in;\n"
                          "layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;\n") +
           block + QStringLiteral("vec4 fragmentColor = vec4(0.0);\n") + text +
           QStringLiteral(R"(
void main()
{
    const ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    const ivec2 size = imageSize(outputTexture);
    if (pixel.x >= size.x || pixel.y >= size.y)
        return;
    // Row 0 of a texture is the picture's top, where the OpenGL path's
    // texture coordinate is 0.
    textureCoordinate = (vec2(pixel) + 0.5) / vec2(size);
    fragmentColor = vec4(0.0);
    pictureMain();
    imageStore(outputTexture, pixel, fragmentColor);
}
)");
}

bool QVMetalImageRenderPictureFilter::loadCPS()
{
    // The fading types read the mask picture at their second input, once.
    if (m_transitionType >= kFirstMaskedType && m_transitionType <= kLastMaskedType) {
        m_mask = QVMetalImageInput::initWithImage(QVMaskFilter::defaultMaskImage());
        if (m_mask)
            setInputTexture(m_mask->outputTexture(), 1, m_mask.get());
    }
    const platform::metal::DevicePtr device = sharedDevice();
    const platform::metal::FunctionPtr function = kernelFunction(m_transitionType);
    if (!device || !function)
        return false;
    QString error;
    setCps(device->newComputePipelineState(function, &error));
    if (!cps())
        qCWarning(lcRender).noquote() << "Transition" << m_transitionType << error;
    return cps() != nullptr;
}

platform::metal::FunctionPtr QVMetalImageRenderPictureFilter::kernelFunction(std::int32_t transitionType,
                                                                             const KernelConstants& constants)
{
    const QString source = kernelSourceForTransitionType(transitionType, constants);
    if (source.isEmpty())
        return nullptr;
    // The device keeps programs by name: each variant has its own.
    QString name = kernelName(transitionType);
    if (!constants.isEmpty())
        name += QLatin1Char('[') + renderPictureConstantsKey(constants) + QLatin1Char(']');
    return std::make_shared<platform::metal::Function>(name, platform::metal::Function::Kind::Kernel,
                                                       source.toUtf8());
}

QVMetalImageRenderPictureFilter::KernelConstants QVMetalImageRenderPictureFilter::frameConstants() const
{
    return renderPictureFrameConstants({m_isHorizontalMirror, m_isVerticalMirror, m_isEmptyTexture, m_isOnlyShowBG,
                                        float(m_rotate), m_blurRadius, m_opacity, m_bgColor});
}

platform::metal::ComputePipelineStatePtr QVMetalImageRenderPictureFilter::framePipeline()
{
    const KernelConstants constants = frameConstants();
    return kernelVariant(renderPictureConstantsKey(constants),
                         [&] { return kernelFunction(m_transitionType, constants); });
}

void QVMetalImageRenderPictureFilter::setCoordSize(const QSizeF& size)
{
    m_coordSize = size;
    updateOutputSize(size);
}

void QVMetalImageRenderPictureFilter::setBlurRadius(float radius)
{
    m_blurRadius = PVTransitionFragmentString::boundedBlurRadius(radius);
}

void QVMetalImageRenderPictureFilter::setInputTexture(const platform::metal::TexturePtr& texture, int index,
                                                      QVMetalImageOutput* previousTarget)
{
    // Slots past the second share the third input, as the base class lays them.
    const std::size_t slot = index == 0 || index == 1 ? std::size_t(index) : 2;
    m_inputPictures[slot] = {texture, previousTarget ? previousTarget->outputPictureKey() : 0};
    QVMetalImageOutput::setInputTexture(texture, index, previousTarget);
}

std::optional<QVMetalImageRenderPictureFilter::DrawnPass>
QVMetalImageRenderPictureFilter::passWith(const platform::metal::ComputePipelineStatePtr& pipeline) const
{
    DrawnPass pass{outputTexture(), pipeline, parameterBytes(), {}};
    const std::array<platform::metal::TexturePtr, 3> inputs = {inputTexture1(), inputTexture2(), inputTexture3()};
    for (std::size_t slot = 0; slot < inputs.size(); ++slot) {
        if (!inputs[slot])
            continue;
        const InputPicture& picture = m_inputPictures[slot];
        if (picture.texture != inputs[slot] || picture.key == 0)
            return std::nullopt;
        pass.inputPictures[slot] = picture.key;
    }
    return pass;
}

bool QVMetalImageRenderPictureFilter::passChangesOutput(const platform::metal::ComputePipelineStatePtr& pipeline)
{
    m_passToDraw = passWith(pipeline);
    return !m_passToDraw || !m_drawn || !(*m_passToDraw == *m_drawn);
}

QByteArray QVMetalImageRenderPictureFilter::parameterBytes() const
{
    QByteArray block(kParameterLength, '\0');
    const QColor colour = m_bgColor.toRgb();
    place(block, kBgColorOffset,
          encodeFloats({float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF())}));
    place(block, kCoordSizeOffset, encodeFloats({float(m_coordSize.width()), float(m_coordSize.height())}));
    place(block, kScalOffset, encodeFloats({1.0f, 1.0f}));
    place(block, kCenterAspectOffset, encodePoint(m_centerAspect));
    place(block, kScaleAspectOffset, encodeFloats({float(m_scaleAspect.width()), float(m_scaleAspect.height())}));
    place(block, kAspectValueOffset, encodeFloat(m_aspect));
    place(block, kBlurRadiusOffset, encodeFloat(m_blurRadius));
    place(block, kRotateOffset, encodeFloat(m_rotate));
    place(block, kOpacityOffset, encodeFloat(m_opacity));
    // The motion blurs take one sample pair per whole unit of their length.
    place(block, kAspectCountOffset, encodeInt(std::max(0, int(m_aspect))));
    // Fading a picture fades its alpha, leaving the colours for the mix.
    place(block, kProcessImageOffset, encodeInt(1));
    place(block, kHorizontalMirrorOffset, encodeInt(m_isHorizontalMirror ? 1 : 0));
    place(block, kVerticalMirrorOffset, encodeInt(m_isVerticalMirror ? 1 : 0));
    place(block, kEmptyTextureOffset, encodeInt(m_isEmptyTexture ? 1 : 0));
    place(block, kOnlyShowBGOffset, encodeInt(m_isOnlyShowBG ? 1 : 0));
    return block;
}

void QVMetalImageRenderPictureFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    writeParameter(m_buffer, BufferLife::NewPerSet, parameterBytes());
    encoder.setBuffer(m_buffer, 0, 0);
    // The pass is encoded: the output is to hold what it draws.
    m_drawn = std::move(m_passToDraw);
    m_passToDraw.reset();
}

} // namespace engine
