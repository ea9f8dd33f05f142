#include "engine/render/QVFilterManager.h"

#include "engine/decode/PictureConversions.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVYUVFrame.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageParticleFilter.h"
#include "engine/metal/QVMetalImageRemoveBackgroundFilter.h"
#include "engine/metal/QVMetalImageTailoringFilter.h"
#include "engine/metal/QVMetalImageTwoMergeFilter.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/render/BlendPartnerStills.h"
#include "engine/render/ClipColorAdjustments.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/ClipTransitionWindow.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVCropFilter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVRemoveBackgroundFilter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/render/QVMetalImageRenderPictureFilter.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>

namespace engine {

namespace {

// The crop types the crop node treats apart.
constexpr std::int32_t kKeyFrameCropType = 2;
constexpr std::int32_t kFittedCropType = 3;
// The particle node takes the movie's picture at this input.
constexpr int kParticleFrameLocation = 3;

// The picture of a decoded frame as stored (not yet turned upright).
QImage pictureOfFrame(const QVFrame& frame)
{
    switch (frame.type()) {
    case QVFrame::YUVPlanes: {
        QImage picture;
        convertYUVToImage(static_cast<const QVYUVFrame&>(frame), [&](const QImage& image) { picture = image; });
        return picture;
    }
    case QVFrame::PixelBufferPicture:
        if (const auto* buffered = dynamic_cast<const QVPixelBufferFrame*>(&frame))
            return generalImageFromPixelBuffer(buffered->pixelBuffer(), QSizeF(frame.width(), frame.height()), 1);
        return {};
    default:
        return frame.content();
    }
}

// What the chain's input holds for a clip without a picture: one
// transparent pixel.
QImage noPicture()
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    return pixel;
}

// The clip's own filters, in the order they apply.
QVFilterManager::FilterList clipFilters(const QVRenderParameterPtr& parameter)
{
    QVFilterManager::FilterList filters;
    if (!parameter)
        return filters;
    for (const QVSourcePtr& entry : parameter->filters()) {
        if (auto filter = std::dynamic_pointer_cast<QVFilterSource>(entry))
            filters.append(std::move(filter));
    }
    return filters;
}

} // namespace

QVFilterManager::QVFilterManager() : m_partnerStills(std::make_unique<BlendPartnerStills>()) {}

QVFilterManager::QVFilterManager(QVMetalImageView* outputView)
    : m_outputView(outputView), m_partnerStills(std::make_unique<BlendPartnerStills>())
{
}

QVFilterManager::~QVFilterManager() = default;

QVMetalImageOutputPtr QVFilterManager::lastFilter() const
{
    std::lock_guard lock(m_chainMutex);
    return m_lastFilter;
}

void QVFilterManager::setParticleFrameProvider(ParticleFrameProvider provider)
{
    std::lock_guard lock(m_chainMutex);
    m_particleFrameProvider = std::move(provider);
}

QVMetalImageOutputPtr QVFilterManager::particleOverlay(const QVSourcePtr& source, double clipTime)
{
    if (!m_particleFrameProvider)
        return nullptr;
    std::int32_t orientation = 1;
    const QImage particles = pictureOfContent(m_particleFrameProvider(source, clipTime), &orientation);
    if (particles.isNull())
        return nullptr;
    if (!m_particleFilter)
        m_particleFilter = QVMetalImageOutput::make<QVMetalImageParticleFilter>();
    const platform::metal::TexturePtr uploaded = m_particleFilter ? texture(particles) : nullptr;
    if (!uploaded)
        return nullptr;
    // The picture is already on the device: it needs no pass of its own.
    m_particleFilter->setInputTexture(uploaded, kParticleFrameLocation, nullptr);
    return m_particleFilter;
}

void QVFilterManager::removeTargets(const QVMetalImageOutputPtr& node)
{
    if (!node)
        return;
    const std::vector<QVMetalImageOutputPtr> targets = node->targets();
    for (const QVMetalImageOutputPtr& target : targets) {
        if (!target->targets().empty())
            removeTargets(target);
        node->removeTarget(target);
    }
}

QImage QVFilterManager::pictureOfContent(const Content& content, std::int32_t* orientation)
{
    *orientation = 1;
    if (const auto* picture = std::get_if<QImage>(&content))
        return *picture;
    const auto* frame = std::get_if<QVFramePtr>(&content);
    if (!frame || !*frame)
        return {};
    if ((*frame)->orientation() > 1)
        *orientation = (*frame)->orientation();
    return pictureOfFrame(**frame);
}

bool QVFilterManager::loadInput(const QImage& picture)
{
    if (!m_input)
        m_input = QVMetalImageInput::initWithImage(picture);
    else
        m_input->setImage(picture);
    if (!m_tailoringFilter)
        m_tailoringFilter = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    return m_input && m_tailoringFilter;
}

QVMetalImageOutputPtr QVFilterManager::tailoredInput()
{
    removeTargets(m_input);
    // A crop node with nothing to crop, turn or mask would only copy the
    // picture: the next node samples the input itself.
    if (m_tailoringFilter->isPassThrough())
        return m_input;
    m_input->addTarget(m_tailoringFilter);
    return m_tailoringFilter;
}

void QVFilterManager::setTailoringFilter(QVMetalImageTailoringFilter& tailoringFilter, const QVSourcePtr& source,
                                         std::int32_t orientation, double atTime)
{
    const QVRenderParameterPtr parameter = source ? source->parameter()->renderParameter() : nullptr;
    const std::shared_ptr<QVCropFilter> crop = parameter ? parameter->cropFilter() : nullptr;
    const std::int32_t cropType = crop ? crop->cropType() : 0;
    // The node keeps its input's size: a picture turned a quarter fills it,
    // stretched, and gets its own proportions back where it is placed.
    const bool quarterTurn = orientation == 3 || orientation == 4;
    if (cropType == 0) {
        tailoringFilter.setCropRect({0, 0, 1, 1});
        tailoringFilter.setIsAutoFit(!quarterTurn);
    } else if (cropType == kKeyFrameCropType) {
        tailoringFilter.setCropRect(
            KeyValuesModel::fetchKeyValueRect(source, QVKeyFramesParameter::Tailor, std::max(0.0, atTime)));
        tailoringFilter.setIsAutoFit(!quarterTurn);
    } else {
        tailoringFilter.setCropRect(crop->cropRect());
        tailoringFilter.setIsAutoFit(cropType == kFittedCropType && !quarterTurn);
    }
    tailoringFilter.setOrientation(orientation);
}

void QVFilterManager::filterWithSource(const QVSourcePtr& source, const Content& content,
                                       const QSizeF& containerSize, const QSizeF& scale, float atTime,
                                       bool isOnlyShowBackground, const LastFilterHandler& lastFilter,
                                       const CompleteHandler& completeHandler)
{
    if (!source || !(double(atTime) < source->endTime()))
        return;
    std::unique_lock lock(m_chainMutex);
    // The clip time, as its key frames and transitions count it.
    const double clipTime = double(atTime) - source->startTime();
    m_partnerStills->readAhead(source, clipTime);
    const std::optional<ClipBlendPair> pair = blendPairOf(source, clipTime);
    if (!pair) {
        // The window is over: the neighbour's picture goes.
        m_partnerSource.reset();
        m_partnerContent.reset();
    }
    const QVMetalImageOutputPtr partner =
        pair ? renderBlendPartner(*pair, containerSize, scale, atTime) : nullptr;
    const ClipTransitionWindow window = partner ? pair->own : ClipTransitionWindow::atClipTime(*source, clipTime);
    const QVMetalImageOutputPtr picture = buildClipChain(source, content, containerSize, scale, clipTime, atTime,
                                                         isOnlyShowBackground, window);
    if (partner && !m_blendMerge) {
        m_blendMerge = QVMetalImageOutput::make<QVMetalImageTwoMergeFilter>();
        if (m_blendMerge)
            m_blendMerge->setIsPremultiplied(true);
    }
    if (!picture || (partner && !m_blendMerge)) {
        lock.unlock();
        if (lastFilter)
            lastFilter(nullptr);
        return;
    }
    QVMetalImageOutputPtr last = picture;
    if (partner) {
        // The partner's picture is ready: it goes in by hand, and the clip's
        // picture renders the merge when it arrives.
        const int partnerSlot = pair->partnerBelow ? 0 : 1;
        m_blendMerge->clearAllTextures();
        m_blendMerge->setInputTexture(partner->outputTexture(), partnerSlot, partner.get());
        picture->addTarget(m_blendMerge, 1 - partnerSlot);
        last = m_blendMerge;
    }
    if (m_outputView && m_outputView->target())
        last->addTarget(m_outputView->target());
    m_lastFilter = last;
    if (lastFilter)
        lastFilter(m_lastFilter);
    processChain(std::move(lock), completeHandler);
}

std::optional<ClipBlendPair> QVFilterManager::blendPairOf(const QVSourcePtr& source, double clipTime)
{
    const std::shared_ptr<QVProject> project = source->project();
    if (!project)
        return std::nullopt;
    const QList<QVSourcePtr> clips = project->fetchClipSourcesAtTrackIndex(source->trackIndex());
    const qsizetype position = clips.indexOf(source);
    if (position < 0)
        return std::nullopt;
    return ClipBlendPair::atClipTime(source, position > 0 ? clips[position - 1] : nullptr,
                                     position + 1 < clips.size() ? clips[position + 1] : nullptr, clipTime);
}

QVMetalImageOutputPtr QVFilterManager::renderBlendPartner(const ClipBlendPair& pair, const QSizeF& containerSize,
                                                          const QSizeF& scale, float atTime)
{
    if (m_partnerSource.lock() != pair.partner || m_partnerClipTime != pair.partnerClipTime) {
        m_partnerSource = pair.partner;
        m_partnerClipTime = pair.partnerClipTime;
        m_partnerContent = m_partnerStills->stillOf(pair);
    }
    if (!m_partnerContent)
        return nullptr;
    if (!m_partnerManager)
        m_partnerManager = std::make_unique<QVFilterManager>();
    QVFilterManager& chain = *m_partnerManager;
    std::unique_lock lock(chain.m_chainMutex);
    const QVMetalImageOutputPtr picture =
        chain.buildClipChain(pair.partner, *m_partnerContent, containerSize, scale, pair.partnerClipTime, atTime,
                             false, pair.partnerWindow);
    if (!picture)
        return nullptr;
    chain.m_lastFilter = picture;
    // Command buffers run in commit order, so the merge committed after the
    // partner's passes reads their picture without the main thread waiting
    // for it.
    chain.m_isAsyncProcess = m_isAsyncProcess;
    chain.processChain(std::move(lock), {});
    return picture;
}

QVMetalImageOutputPtr QVFilterManager::buildClipChain(const QVSourcePtr& source, const Content& content,
                                                      const QSizeF& containerSize, const QSizeF& scale,
                                                      double clipTime, float atTime, bool isOnlyShowBackground,
                                                      const ClipTransitionWindow& window)
{
    const QVRenderParameterPtr parameter = source->parameter()->renderParameter();
    auto& picture = m_pictureFilters[window.transitionType];
    if (!picture)
        picture = QVMetalImageOutput::make<QVMetalImageRenderPictureFilter>(window.transitionType);

    std::int32_t orientation = 1;
    const QImage contentPicture = pictureOfContent(content, &orientation);
    if (!picture || !loadInput(contentPicture.isNull() ? noPicture() : contentPicture))
        return nullptr;

    setTailoringFilter(*m_tailoringFilter, source, orientation, clipTime);
    QVMetalImageOutputPtr keyed = tailoredInput();
    if (QVMetalImageOutputPtr removal = removeBackgroundFilter(parameter)) {
        keyed->addTarget(removal);
        keyed = removal;
    }
    const ClipColorAdjustments colours = ClipColorAdjustments::ofParameter(parameter);
    if (QVMetalImageOutputPtr adjusted = clipColorNode(m_clipColorFilter, colours)) {
        keyed->addTarget(adjusted);
        keyed = adjusted;
    }
    QVMetalImageOutputPtr filtered =
        processFiltersWithCurrentOutput(keyed, clipFilters(parameter), source->renderIndex(), double(atTime));
    if (QVMetalImageOutputPtr particles = particleOverlay(source, clipTime)) {
        filtered->addTarget(particles, 0);
        filtered = particles;
    }
    filtered->addTarget(picture);

    picture->setCoordSize(containerSize);
    picture->setAspect(float(window.aspect));
    ClipPictureSettings::atTime(source, scale, containerSize, clipTime).applyTo(*picture);
    picture->setIsEmptyTexture(contentPicture.isNull());
    picture->setIsOnlyShowBG(isOnlyShowBackground);
    return picture;
}

QVMetalImageOutputPtr QVFilterManager::removeBackgroundFilter(const QVRenderParameterPtr& parameter)
{
    const std::shared_ptr<QVRemoveBackgroundFilter> removal = parameter ? parameter->removeBGFilter() : nullptr;
    if (!removal || !removal->color().isValid())
        return nullptr;
    if (!m_removeBackgroundFilter)
        m_removeBackgroundFilter = QVMetalImageOutput::make<QVMetalImageRemoveBackgroundFilter>();
    if (m_removeBackgroundFilter) {
        m_removeBackgroundFilter->setColor(removal->color());
        m_removeBackgroundFilter->setTolerance(removal->tolerance());
    }
    return m_removeBackgroundFilter;
}

void QVFilterManager::renderPreviewRenderWithContent(const QVFramePtr& frame, const QSizeF& outputSize)
{
    if (!frame || outputSize.isEmpty())
        return;
    std::int32_t orientation = 1;
    const QImage content = pictureOfContent(Content(frame), &orientation);
    if (content.isNull())
        return;
    std::unique_lock lock(m_chainMutex);
    if (!m_previewFilter) {
        m_previewFilter = QVMetalImageOutput::make<QVMetalImageOutput>();
        if (m_previewFilter)
            m_previewFilter->setAutoSize(false);
    }
    if (!m_previewFilter || !loadInput(content))
        return;
    setTailoringFilter(*m_tailoringFilter, nullptr, orientation, 0);
    const QVMetalImageOutputPtr tailored = tailoredInput();
    // Stretching a picture to its own size would be a full-frame copy: the
    // view shows the picture as it is.
    QVMetalImageOutputPtr last = tailored;
    // Sizes rounded as a node rounds them.
    if (tailored->outputSize() != QSizeF(std::nearbyint(outputSize.width()), std::nearbyint(outputSize.height()))) {
        m_previewFilter->updateOutputSize(outputSize);
        tailored->addTarget(m_previewFilter);
        last = m_previewFilter;
    }
    if (m_outputView && m_outputView->target())
        last->addTarget(m_outputView->target());
    m_lastFilter = last;
    processChain(std::move(lock), {});
}

void QVFilterManager::processChain(std::unique_lock<std::mutex> lock, const CompleteHandler& completeHandler)
{
    const std::shared_ptr<QVMetalImageInput> input = m_input;
    if (m_isAsyncProcess) {
        input->processImageWithHander([completeHandler](QVMetalImageOutput&) {
            if (completeHandler)
                completeHandler();
        });
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto told = std::make_shared<std::once_flag>();
    std::future<void> finished = done->get_future();
    input->processImageWithHander(
        [done, told](QVMetalImageOutput&) { std::call_once(*told, [&] { done->set_value(); }); });
    lock.unlock();
    finished.wait();
    if (completeHandler)
        completeHandler();
}

} // namespace engine
