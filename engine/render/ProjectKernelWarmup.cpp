#include "engine/render/ProjectKernelWarmup.h"

#include "engine/metal/MetalKernelVariants.h"
#include "engine/metal/QVMetalImageTwoMergeFilter.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/model/QVProject.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/ClipTransitionWindow.h"
#include "engine/render/QVMetalImageRenderPictureFilter.h"

namespace engine {

namespace {

// The clip times worth a look: the start, the middle and the middle of each
// transition window.
QList<double> sampleClipTimes(const QVSource& clip)
{
    QList<double> times{0, clip.duration() / 2};
    if (const QVTransitionPtr& head = clip.headTransition(); head && head->duration() > 0)
        times.append(head->duration() / 2);
    if (const QVTransitionPtr& tail = clip.tailTransition(); tail && tail->duration() > 0)
        times.append(clip.duration() - tail->duration() / 2);
    return times;
}

class KernelList
{
public:
    explicit KernelList(QSizeF containerSize) : m_containerSize(containerSize) {}

    // The general kernel of the window's type and the variant of the clip's
    // settings at the time.
    void addClipAt(const QVSourcePtr& clip, double clipTime, std::int32_t transitionType)
    {
        add({transitionType, {}});
        const ClipPictureSettings settings = ClipPictureSettings::atTime(clip, QSizeF(1, 1), m_containerSize, clipTime);
        add({transitionType,
             renderPictureFrameConstants({settings.isHorizontalMirror, settings.isVerticalMirror, false, false,
                                          float(settings.rotate), settings.blurRadius, settings.opacity,
                                          settings.bgColor})});
    }

    const QList<ClipPictureKernel>& kernels() const { return m_kernels; }

private:
    void add(const ClipPictureKernel& kernel)
    {
        if (!m_kernels.contains(kernel))
            m_kernels.append(kernel);
    }

    QSizeF m_containerSize;
    QList<ClipPictureKernel> m_kernels;
};

} // namespace

QList<ClipPictureKernel> projectPictureKernels(const QVProject& project)
{
    KernelList list(project.videoSize());
    for (qsizetype track = 0; track < project.tracks().size(); ++track) {
        const QList<QVSourcePtr> clips = project.fetchClipSourcesAtTrackIndex(track);
        for (qsizetype position = 0; position < clips.size(); ++position) {
            const QVSourcePtr& clip = clips[position];
            if (!clip)
                continue;
            const QVSourcePtr previous = position > 0 ? clips[position - 1] : nullptr;
            const QVSourcePtr next = position + 1 < clips.size() ? clips[position + 1] : nullptr;
            for (const double clipTime : sampleClipTimes(*clip)) {
                if (const auto pair = ClipBlendPair::atClipTime(clip, previous, next, clipTime)) {
                    list.addClipAt(clip, clipTime, pair->own.transitionType);
                    list.addClipAt(pair->partner, pair->partnerClipTime, pair->partnerWindow.transitionType);
                } else {
                    list.addClipAt(clip, clipTime, ClipTransitionWindow::atClipTime(*clip, clipTime).transitionType);
                }
            }
        }
    }
    return list.kernels();
}

void warmProjectKernels(const QVProject& project)
{
    if (!QVMetalShared::sharedDevice())
        return;
    QVMetalImageTwoMergeFilter::warmKernelVariants();
    for (const ClipPictureKernel& kernel : projectPictureKernels(project))
        MetalKernelVariants::shared().warm(
            QVMetalImageRenderPictureFilter::kernelFunction(kernel.transitionType, kernel.constants));
}

} // namespace engine
