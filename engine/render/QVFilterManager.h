#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/metal/MetalImageEntranceFilter.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVFilterSource.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace engine {

class QVMetalImageInput;
class QVMetalImageClipColorFilter;
class QVMetalImageParticleFilter;
class QVMetalImageRemoveBackgroundFilter;
class QVMetalImageRenderPictureFilter;
class QVMetalImageTailoringFilter;
class QVMetalImageTwoMergeFilter;
class QVMetalImageView;
class QVProject;
class BlendPartnerStills;
struct ClipBlendPair;
struct ClipTransitionWindow;

// The compute path's filter chains: the chain of one clip (its picture,
// crop, filters and placement in the output), the filter tracks of a frame
// joined behind a node, the nodes of the filter types, and one-shot filters
// of still pictures.
//
// A manager's filter-track operations are used by one thread at a time (the
// thread that renders). The clip chain entries (filterWithSource,
// renderPreviewRenderWithContent) may come from several threads: they take
// turns.
class QVFilterManager
{
public:
    using FilterList = QList<std::shared_ptr<QVFilterSource>>;
    using Completion = QVVideoGeneral::StillImageFilter::Completion;
    // What a clip shows: a decoded frame, a picture, or nothing.
    using Content = std::variant<std::monostate, QVFramePtr, QImage>;
    using LastFilterHandler = std::function<void(const QVMetalImageOutputPtr&)>;
    using CompleteHandler = std::function<void()>;
    // The picture of a clip's particle movie at a clip time (seconds from
    // the clip's start); nothing when the clip has none.
    using ParticleFrameProvider = std::function<Content(const QVSourcePtr& source, double clipTime)>;

    QVFilterManager();
    // A manager whose clip chain ends in the view (not owned); none for
    // owners that take the last node themselves.
    explicit QVFilterManager(QVMetalImageView* outputView);
    ~QVFilterManager();
    QVFilterManager(const QVFilterManager&) = delete;
    QVFilterManager& operator=(const QVFilterManager&) = delete;

    // --- Clip chain ---

    // With true the clip chain returns once its passes are committed and
    // completes later on the device's completion thread; with false (the
    // default) the call waits for the passes and completes before it
    // returns.
    bool isAsyncProcess() const { return m_isAsyncProcess; }
    void setIsAsyncProcess(bool async) { m_isAsyncProcess = async; }
    const std::shared_ptr<QVProject>& project() const { return m_project; }
    void setProject(std::shared_ptr<QVProject> project) { m_project = std::move(project); }
    // The end of the clip chain built last; none before the first.
    QVMetalImageOutputPtr lastFilter() const;
    // An export that rendered its clips' particle movies gives the manager
    // their pictures: each clip's own picture is screened with it after the
    // clip's filters, before it is placed. Without a provider, or when it
    // gives nothing, the clip is drawn without particles. Set before the
    // first clip is drawn.
    void setParticleFrameProvider(ParticleFrameProvider provider);

    // Renders `source` at the project time `atTime` (seconds) into a picture
    // of `containerSize` pixels: the content (a frame, a picture, or none
    // for a picture of the background only) cropped and turned upright, its
    // removed colour made transparent, the clip's own filters, its particle
    // picture when a provider gives one, then its placement from its key frames (position
    // and scale times `scale`, rotation, opacity), mirrored, over its
    // background colour or blurred background, through the transition of
    // its head or tail window that it draws alone (ClipTransitionWindow);
    // with `isOnlyShowBackground` only that background. Inside a blending
    // window (ClipBlendPair, the neighbours taken from the clip's track in
    // its project) the picture is merged with the still picture of the
    // neighbour (clipStillPicture, read ahead of the window on a worker and
    // kept while the window lasts), drawn through that neighbour's own chain; a neighbour without
    // a picture leaves the clip drawn alone. The chain's end goes to `lastFilter` before the
    // call returns (none without a compute device, and then nothing more
    // happens), and into the output view when there is one;
    // `completeHandler` runs once the picture is readable. Nothing, and no
    // callback, without a source or when `atTime` is not before the
    // source's end.
    void filterWithSource(const QVSourcePtr& source, const Content& content, const QSizeF& containerSize,
                          const QSizeF& scale, float atTime, bool isOnlyShowBackground,
                          const LastFilterHandler& lastFilter, const CompleteHandler& completeHandler);
    // Renders the frame alone, turned upright and stretched to `outputSize`,
    // into the output view (a preview of a player item's picture). Nothing
    // for no frame, a frame without a picture or an empty size.
    void renderPreviewRenderWithContent(const QVFramePtr& frame, const QSizeF& outputSize);
    // Sets the crop node from the clip's crop: no crop gives the whole
    // picture fitted with its proportions; crop type 2 the crop key frame at
    // `atTime` (seconds from the clip's start, never below 0), fitted; other
    // types the clip's crop rectangle, fitted only for type 3. A picture
    // turned a quarter (orientation 3 or 4) is never fitted: it fills the
    // node, whose size is its input's, and regains its proportions where it
    // is placed. Then the orientation code of the picture.
    static void setTailoringFilter(QVMetalImageTailoringFilter& tailoringFilter, const QVSourcePtr& source,
                                   std::int32_t orientation, double atTime);

    // Disconnects the whole graph downstream of the node, each target from
    // the slot it took.
    static void removeTargets(const QVMetalImageOutputPtr& node);

    // Connects the live node of each filter source, in list order, behind
    // `output` and returns the last node (`output` itself when none was
    // added). A timed effect (types 47 to 51) runs through this manager's own
    // node of its kind, driven by its progress through its span at
    // `currentTime` (seconds); every node gets the frame's render index.
    // Sources without a node (no device) are left out.
    QVMetalImageOutputPtr processFiltersWithCurrentOutput(const QVMetalImageOutputPtr& output,
                                                          const FilterList& filters, std::int64_t renderIndex,
                                                          double currentTime);

    // The node of a timed effect at a progress: one node per kind, kept;
    // "Closing" (49) stays at 1 once it gets there, "Shaking" (51) shakes
    // sideways. Any other type gives a new plain node. None without a device.
    QVMetalImageOutputPtr animationVideoEffectWithAspect(float progress, std::int32_t filterType);

    // A new node for the filter type (the type table of the compute path);
    // the variant with an intensity gives it to the colour looks 1 to 8 and
    // 10.
    static QVMetalImageOutputPtr cutsomFilterWithFilterType(std::int32_t filterType);
    static QVMetalImageOutputPtr cutsomFilterWithFilterType(std::int32_t filterType, float intensity);

    // One-shot filters of a still picture: through the node of a filter
    // type, a mosaic style over the whole picture, or a lookup table read
    // from a file. The completion receives the result, a null picture when
    // there is none (see MetalStillImageFilter).
    static void filterWithImage(const QImage& image, std::int32_t filterType, Completion completion);
    static void filterMosaicImage(const QImage& image, std::int32_t mosaicType, Completion completion);
    static void filterCustomLookUpImage(const QImage& image, const QString& lookUpPath, Completion completion);

private:
    // The blend pair of `source` at `clipTime` with the neighbours of its
    // track; none outside a window or without a project.
    static std::optional<ClipBlendPair> blendPairOf(const QVSourcePtr& source, double clipTime);
    // The neighbour's picture of the pair drawn through the partner chain
    // (waited for); none when the neighbour gives no picture.
    QVMetalImageOutputPtr renderBlendPartner(const ClipBlendPair& pair, const QSizeF& containerSize,
                                             const QSizeF& scale, float atTime);
    // Builds the chain of `source` up to its placement node, drawing the
    // transition of `window`; none without a device. Called with the chain
    // locked.
    QVMetalImageOutputPtr buildClipChain(const QVSourcePtr& source, const Content& content,
                                         const QSizeF& containerSize, const QSizeF& scale, double clipTime,
                                         float atTime, bool isOnlyShowBackground,
                                         const ClipTransitionWindow& window);
    // The particle node holding the clip's particle picture at `clipTime`;
    // none when there is no picture or no device. Called with the chain
    // locked.
    QVMetalImageOutputPtr particleOverlay(const QVSourcePtr& source, double clipTime);
    // The picture of the content, upright as stored, and its orientation
    // code; a null picture when there is none.
    static QImage pictureOfContent(const Content& content, std::int32_t* orientation);
    // The node that makes the clip's removed colour transparent; none when
    // the clip removes no colour.
    QVMetalImageOutputPtr removeBackgroundFilter(const QVRenderParameterPtr& parameter);
    // Feeds the picture to the chain's input node, made on first need.
    bool loadInput(const QImage& picture);
    // Wires the loaded input to the crop node, or leaves the crop node out
    // when it has nothing to do; the node the chain goes on from.
    QVMetalImageOutputPtr tailoredInput();
    // Starts the chain at its input; unless asynchronous, lets the chain go
    // (`lock`) and waits for it. `completeHandler` runs once the last node
    // is readable.
    void processChain(std::unique_lock<std::mutex> lock, const CompleteHandler& completeHandler);

    std::map<std::int32_t, std::shared_ptr<MetalImageEntranceFilter>> m_effectNodes;

    QPointer<QVMetalImageView> m_outputView;
    bool m_isAsyncProcess = false;
    std::shared_ptr<QVProject> m_project;
    // The clip chain: input, crop, colour removal, colour adjustments, the
    // clip's filters, placement.
    mutable std::mutex m_chainMutex;
    std::shared_ptr<QVMetalImageInput> m_input;
    std::shared_ptr<QVMetalImageTailoringFilter> m_tailoringFilter;
    std::shared_ptr<QVMetalImageRemoveBackgroundFilter> m_removeBackgroundFilter;
    std::shared_ptr<QVMetalImageClipColorFilter> m_clipColorFilter;
    ParticleFrameProvider m_particleFrameProvider;
    std::shared_ptr<QVMetalImageParticleFilter> m_particleFilter;
    // One placement node per transition type, made on first need.
    std::map<std::int32_t, std::shared_ptr<QVMetalImageRenderPictureFilter>> m_pictureFilters;
    // Merges the clip's picture with its blending partner's.
    std::shared_ptr<QVMetalImageTwoMergeFilter> m_blendMerge;
    // Draws the blending partner's picture; made on first need.
    std::unique_ptr<QVFilterManager> m_partnerManager;
    // The partners' still pictures, read ahead of their windows.
    std::unique_ptr<BlendPartnerStills> m_partnerStills;
    // The partner's still picture, kept while its window lasts.
    std::weak_ptr<QVSource> m_partnerSource;
    double m_partnerClipTime = 0;
    std::optional<Content> m_partnerContent;
    // Stretches the preview picture to an output size other than its own.
    QVMetalImageOutputPtr m_previewFilter;
    QVMetalImageOutputPtr m_lastFilter;
};

} // namespace engine
