#include "engine/metal/QVMetalImageTwoMergeFilter.h"

#include "engine/metal/MetalKernelVariants.h"
#include "engine/metal/MetalParameterEncoding.h"
#include "engine/metal/QVMetalShared.h"

namespace engine {

namespace {

const QString kKernelName = QStringLiteral("MetalImageTwoMergeFilter");

constexpr int kNoOverlay = 0;
constexpr int kOverlayByAlpha = 1;
constexpr int kPremultipliedOverlay = 2;

// The constants of the kernel for that way of laying, with inputs of the
// output's size or not.
platform::metal::FunctionConstantValues variantConstants(int overlayMode, bool inputsFillOutput)
{
    platform::metal::FunctionConstantValues constants{{"OVERLAY_MODE", overlayMode}};
    if (inputsFillOutput)
        constants.emplace_back("INPUTS_FILL_OUTPUT", 1);
    return constants;
}

bool sameSize(const platform::metal::TexturePtr& texture, const platform::metal::TexturePtr& output)
{
    return texture->width() == output->width() && texture->height() == output->height();
}

} // namespace

bool QVMetalImageTwoMergeFilter::loadCPS()
{
    if (!loadComputePipeline(kKernelName, true))
        return false;
    m_withOverlay = newParameterBuffer(4);
    m_withoutOverlay = newParameterBuffer(4);
    m_withPremultipliedOverlay = newParameterBuffer(4);
    writeParameter(m_withOverlay, BufferLife::Kept, encodeInt(1));
    writeParameter(m_withoutOverlay, BufferLife::Kept, encodeInt(0));
    writeParameter(m_withPremultipliedOverlay, BufferLife::Kept, encodeInt(2));
    return true;
}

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

void QVMetalImageTwoMergeFilter::warmKernelVariants()
{
    const platform::metal::LibraryPtr library = QVMetalShared::sharedLibrary();
    if (!library)
        return;
    for (const int mode : {kNoOverlay, kOverlayByAlpha, kPremultipliedOverlay}) {
        for (const bool fillsOutput : {false, true})
            MetalKernelVariants::shared().warm(
                library->newFunctionWithName(kKernelName, variantConstants(mode, fillsOutput)));
    }
}

platform::metal::ComputePipelineStatePtr QVMetalImageTwoMergeFilter::framePipeline()
{
    const platform::metal::TexturePtr output = outputTexture();
    const platform::metal::TexturePtr base = inputTexture1();
    const platform::metal::TexturePtr overlay = inputTexture2();
    const platform::metal::FunctionConstantValues constants = variantConstants(
        overlayMode(), output && base && sameSize(base, output) && (!overlay || sameSize(overlay, output)));
    QString key;
    for (const auto& [name, value] : constants)
        key += QString::fromLatin1(name) + QLatin1Char('=') + QString::number(value) + QLatin1Char(';');
    return kernelVariant(key, [&] { return libraryFunction(kKernelName, constants); });
}

void QVMetalImageTwoMergeFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setBuffer(overlayFlagBuffer(), 0, 0);
}

} // namespace engine
