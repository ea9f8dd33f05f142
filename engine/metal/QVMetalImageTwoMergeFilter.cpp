#include "engine/metal/QVMetalImageTwoMergeFilter.h"

#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

bool QVMetalImageTwoMergeFilter::loadCPS()
{
    if (!loadComputePipeline(QStringLiteral("MetalImageTwoMergeFilter"), true))
        return false;
    m_withOverlay = newParameterBuffer(4);
    m_withoutOverlay = newParameterBuffer(4);
    m_withPremultipliedOverlay = newParameterBuffer(4);
    writeParameter(m_withOverlay, BufferLife::Kept, encodeInt(1));
    writeParameter(m_withoutOverlay, BufferLife::Kept, encodeInt(0));
    writeParameter(m_withPremultipliedOverlay, BufferLife::Kept, encodeInt(2));
    return true;
}

namespace {

constexpr int kNoOverlay = 0;
constexpr int kOverlayByAlpha = 1;
constexpr int kPremultipliedOverlay = 2;

bool sameSize(const platform::metal::TexturePtr& texture, const platform::metal::TexturePtr& output)
{
    return texture->width() == output->width() && texture->height() == output->height();
}

} // namespace

int QVMetalImageTwoMergeFilter::overlayMode() const
{
    if (!inputTexture2())
        return kNoOverlay;
    return m_isPremultiplied ? kPremultipliedOverlay : kOverlayByAlpha;
}

platform::metal::BufferPtr QVMetalImageTwoMergeFilter::overlayFlagBuffer() const
{
    switch (overlayMode()) {
    case kNoOverlay:
        return m_withoutOverlay;
    case kPremultipliedOverlay:
        return m_withPremultipliedOverlay;
    default:
        return m_withOverlay;
    }
}

platform::metal::ComputePipelineStatePtr QVMetalImageTwoMergeFilter::framePipeline()
{
    const platform::metal::TexturePtr output = outputTexture();
    const platform::metal::TexturePtr base = inputTexture1();
    const platform::metal::TexturePtr overlay = inputTexture2();
    platform::metal::FunctionConstantValues constants{{"OVERLAY_MODE", overlayMode()}};
    if (output && base && sameSize(base, output) && (!overlay || sameSize(overlay, output)))
        constants.emplace_back("INPUTS_FILL_OUTPUT", 1);
    QString key;
    for (const auto& [name, value] : constants)
        key += QString::fromLatin1(name) + QLatin1Char('=') + QString::number(value) + QLatin1Char(';');
    return kernelVariant(key,
                         [&] { return libraryKernel(QStringLiteral("MetalImageTwoMergeFilter"), constants, true); });
}

void QVMetalImageTwoMergeFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(overlayFlagBuffer(), 0, 0);
}

} // namespace engine
