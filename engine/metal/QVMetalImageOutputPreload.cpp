#include "engine/metal/QVMetalImageOutput.h"

#include "engine/metal/QVMetalShared.h"
#include "platform/foundation/Dispatch.h"

#include <QStringList>

namespace engine {

namespace {

// Every kernel the nodes load, in the order the preload builds them; the
// Gaussian blur stands twice, as it is built twice.
const QStringList& preloadKernelNames()
{
    static const QStringList names{
        QStringLiteral("MetalImageYUV2RGBFilter"),
        QStringLiteral("MetalImageAdjustFilter"),
        QStringLiteral("MetalImageLookupFilter"),
        QStringLiteral("MetalImageContrastFilter"),
        QStringLiteral("MetalImageParticleFilter"),
        QStringLiteral("MetalImageRemoveBackgroundColor"),
        QStringLiteral("MetalTailoringFilter"),
        QStringLiteral("MetalImageiOSBlurFilter"),
        QStringLiteral("MetalImageGaussianBlurFilter"),
        QStringLiteral("MetalImageGrayscaleFilter"),
        QStringLiteral("MetalImageRGB2YUVFilter"),
        QStringLiteral("MetalImageTransitionFilter"),
        QStringLiteral("MetalImageWhiteBalanceFilter"),
        QStringLiteral("MetalImageAlphaBlendFilter"),
        QStringLiteral("MetalImageHSBFilter"),
        QStringLiteral("QVMetalImageHighLightShadowFilter"),
        QStringLiteral("MetalImageBrightnessFilter"),
        QStringLiteral("MetalImageTwoMergeFilter"),
        QStringLiteral("MetalImageOutlineFilter"),
        QStringLiteral("MetalImageTrackMixFilter"),
        QStringLiteral("MetalImageWaterRippleFilter"),
        QStringLiteral("MetalImageCustomFilter05"),
        QStringLiteral("MetalImageCustomFilter01"),
        QStringLiteral("MetalImageCustomFilter06"),
        QStringLiteral("MetalImageCustomFilter08"),
        QStringLiteral("MetalImageCustomFilter02"),
        QStringLiteral("MetalImageGaussianBlurFilter2"),
        QStringLiteral("MetalImageOutput"),
        QStringLiteral("MetalImageCustomFilter07"),
        QStringLiteral("kBilateralFilter"),
        QStringLiteral("kSingleComponentGaussianBlurFilter"),
        QStringLiteral("kDirectionalSobelEdgeDetection"),
        QStringLiteral("kDirectionalNonmaximumSuppression"),
        QStringLiteral("kNearbyTexelSamplingFilter"),
        QStringLiteral("kBeautifyFilter"),
        QStringLiteral("MetalImageCustomFilter03"),
        QStringLiteral("MetalImageGaussianBlurFilter"),
        QStringLiteral("MetalImageCustomFilter10"),
        QStringLiteral("MetalImageCustomFilter04"),
        QStringLiteral("MetalImageWhirlpoolFilter"),
        QStringLiteral("kCVPixelBufferYUV2RGBFilter"),
        QStringLiteral("QVMetalImageFeatherFilter"),
        QStringLiteral("MetalImageNeonFilter"),
        QStringLiteral("MetalImageMaskFilter"),
        QStringLiteral("MetalImageFilterGhost"),
        QStringLiteral("MetalImageRadiaBlurFilter"),
        QStringLiteral("MetalImageLinearBlueFilter"),
        QStringLiteral("QVMetalImageHVFlipFilter"),
        QStringLiteral("MetalImageMirrorFilter"),
        QStringLiteral("MetalImageMosaicFilter"),
        QStringLiteral("MetalImageTriangleFilter"),
        QStringLiteral("MetalImageSwirlFilter"),
        QStringLiteral("MetalImageFishEyeFilter"),
        QStringLiteral("MetalImageWaveFilter"),
        QStringLiteral("MetalImageTVWallFilter"),
        QStringLiteral("MetalImageVideoWallFilter"),
        QStringLiteral("QVMetalImageShakeFilter"),
        QStringLiteral("QVMetalImageOpening02"),
        QStringLiteral("QVMetalBlendFilter"),
        QStringLiteral("QVMetalImageOpening01"),
        QStringLiteral("MetalImageGlitchFilter"),
        QStringLiteral("QVMetalImageVerticleClosingRotateFilter"),
        QStringLiteral("QVMetalImageVerticleOpeningFilter"),
    };
    return names;
}

} // namespace

void QVMetalImageOutput::metalLibLoadingProgress(LoadingProgress progress, LoadingCompletion complention)
{
    platform::Dispatch::createSerial(QStringLiteral("MetalLoadingQueue"))
        ->async([progress = std::move(progress), complention = std::move(complention)] {
            const platform::metal::LibraryPtr library = QVMetalShared::sharedLibrary();
            const platform::metal::DevicePtr device = QVMetalShared::sharedDevice();
            const QStringList& names = preloadKernelNames();
            const auto total = std::uint64_t(names.size());
            for (qsizetype i = 0; i < names.size(); ++i) {
                // A kernel that is missing or does not build is skipped; the
                // device logs a compiler's complaint.
                const platform::metal::FunctionPtr function =
                    library ? library->newFunctionWithName(names[i]) : nullptr;
                if (function && device)
                    device->newComputePipelineState(function);
                if (progress)
                    progress(std::int32_t(i + 1), total, names[i]);
            }
            if (complention)
                complention(true);
        });
}

void QVMetalImageOutput::initialize1()
{
    const platform::metal::DevicePtr device = QVMetalShared::sharedDevice();
    const platform::metal::LibraryPtr library = QVMetalShared::sharedLibrary();
    if (!device || !library)
        return;
    if (const platform::metal::FunctionPtr function =
            library->newFunctionWithName(QStringLiteral("MetalImageOutput")))
        device->newComputePipelineStateAsync(function,
                                             [](platform::metal::ComputePipelineStatePtr, QString) {});
}

} // namespace engine
