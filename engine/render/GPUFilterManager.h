#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/gl/PVVitrelView.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSource.h"
#include "engine/render/QVFilterSource.h"

#include "platform/gl/VitrelOpenGLContext.h"
#include "platform/gl/VitrelOutput.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelUIElement.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// The OpenGL path's clip chains. For each frame of a clip its owner (a
// clip view, a preview view, the export's frame filter) hands the manager
// the clip's movie source and the frame; the manager builds anew the
// filters the clip's render parameter asks for (colour removal, colour
// adjustments, sharpening, highlights and shadows, white balance, rotation,
// crop, the clip's own filter sources) between the movie source and the
// output view, and keeps the last one so that the owner can attach its own
// filters behind it. Still pictures get the same chain, or a numbered look,
// a mosaic style or a lookup table, and come back as images.
//
// The class operations serve the track compositor: they join the filter
// tracks active at a time behind a node, and detach a chain.
//
// A manager belongs to its owner. Every operation runs on the OpenGL
// processing queue (platform::gl::VitrelContext): callers enter it
// synchronously. Building a chain for an output view places the shared
// image-processing context in the view's own context; the queue keeps the
// chains of several views apart.
class GPUFilterManager
{
public:
    using FilterList = QList<std::shared_ptr<QVFilterSource>>;
    using Filter = std::shared_ptr<platform::gl::VitrelOutput>;
    using Context = platform::gl::VitrelOpenGLContextPtr;

    // Mosaic styles for look 28 (newVitrelMosaicFilter); 7 asks for none.
    static constexpr int kNoMosaicType = 7;

    // The view the chain draws into (owned by its Qt parent), or none for
    // chains whose owner connects the last filter itself.
    explicit GPUFilterManager(PVVitrelView* outputView = nullptr);

    // --- Clip chains ---

    // Builds the clip chain behind `movie`, which the owner has cleared of
    // targets and pushes the frame into afterwards. With a source: its
    // adjustment list and its filter sources; without one the frame's
    // rotation, or a pass-through filter. The last filter becomes lastFilter
    // and is connected to the output view when there is one. The filter type
    // is not used.
    void setupWithMovie(const std::shared_ptr<QVVitrelMovie>& movie, int filterType,
                        const QVSourcePtr& source, const QVFramePtr& frameData);
    // The clip's adjustment filters, new and not connected: a pass-through
    // filter, then colour removal, hue, saturation, exposure, brightness,
    // contrast, sharpening, highlights and shadows and white balance where
    // the value asks for them, the frame's rotation and the crop.
    VitrelFilterList filterListWithSource(const QVSourcePtr& source, const QVFramePtr& frameData,
                                          const Context& context);
    // The OpenGL filters of the filter sources (all of them: a clip's own
    // filters are not timed), in order, not connected; special effects get
    // the frame index.
    VitrelFilterList fetchFilters(const QVRenderParameter::FilterList& filters, std::int64_t renderIndex);
    // The rotation that turns the frame upright, or none for no frame or an
    // upright one.
    Filter roateFilterWithFrameData(const QVFramePtr& frameData, const Context& context);
    // A normalised rectangle mapped for the output view's interface
    // orientation; unchanged without a view. The orientation argument is
    // not used: the view's own counts.
    QRectF fetchFrame(const QRectF& frame, std::int32_t interfaceOrientation) const;
    // Connects behind `upstream` the fixed adjustment chain: rotation, the
    // five colour filters (always), the crop mapped for the view's
    // orientation. lastFilter becomes its end.
    void addfilter(const Filter& upstream, const QVSourcePtr& source, const QVFramePtr& frameData,
                   const Context& context);
    // Keeps the source's particle view and current effect up to date with
    // its special effect; the OpenGL path draws no filter for it (none).
    Filter specialEffectFilterWithSource(const QVSourcePtr& source, const Context& context);
    // Drops the sources of the previous chain: the movie source (its targets
    // stay) and the still picture (which loses its targets).
    void cleanFilter();

    // --- Still pictures ---

    using FilterHandler = std::function<void(const Filter&)>;
    // Builds the clip chain behind a new picture of the image and hands the
    // last filter to the handler at once; nothing is drawn (the owner
    // attaches its filters and tells firstpicture to process). Nothing, and
    // no call, without an image.
    void renderImage(const QImage& image, int filterType, const QVSourcePtr& source,
                     const FilterHandler& handler);
    // The image through the clip chain; a null image without an image.
    QImage setupWithImage(const QImage& image, int filterType, const QVSourcePtr& source);
    // The image with the look of the filter type (and the mosaic style for
    // look 28) and the source's adjustments, drawn in the context of
    // `outputView`; a null image without an image.
    QImage setupWithImage(const QImage& image, int filterType, const QVSourcePtr& source,
                          PVVitrelView* outputView);
    QImage setupWithImage(const QImage& image, int filterType, int mosaicType, const QVSourcePtr& source,
                          PVVitrelView* outputView);
    // The image through the lookup table read from the file; a null image
    // without an image, with an empty path or an unreadable table.
    QImage setupWithImage(const QImage& image, int filterType, const QString& filePath);
    // The look's filters, new and not connected; empty for a type without one.
    VitrelFilterList filterListWithFilterType(int filterType, int mosaicType, const Context& context);
    // Draws firstpicture (firstMovie with `isMove`) through the look and the
    // source's adjustment list into image. The image argument is not used.
    void generalFilterWithType(int filterType, int mosaicType, bool isMove, const QImage& image,
                               const QVFramePtr& frameData, const Context& context);
    // Draws firstpicture through the "Sand" look with its darkened corners
    // into image.
    void filterType6IsMove(bool isMove, const QImage& image, const QVFramePtr& frameData,
                           const Context& context);

    // --- Class operations ---

    // Detaches whatever hangs behind `previousTarget`, then connects behind
    // it, one after another, the OpenGL filters of every source active at
    // `currentTime` (seconds: start <= t < end), in list order; special
    // effects get the frame index, and every filter the context that
    // `previousTarget` answers once detached. Returns the last filter, or
    // `previousTarget` when none was connected.
    static Filter addFilters(const FilterList& filters, const Filter& previousTarget, float currentTime,
                             std::int64_t renderIndex);
    // Disconnects the whole graph downstream of `output`: every target that
    // is itself an output loses its own targets first; targets that only
    // take pictures (views) are disconnected but never descended into.
    static void removeTargets(const Filter& output);

    // --- Properties ---

    PVVitrelView* outputView() const { return m_outputView; }
    const QVSourcePtr& source() const { return m_source; }
    const std::shared_ptr<QVVitrelMovie>& firstMovie() const { return m_firstMovie; }
    const std::shared_ptr<platform::gl::VitrelPicture>& firstpicture() const { return m_firstpicture; }
    const Filter& lastFilter() const { return m_lastFilter; }
    // The last finished still.
    const QImage& image() const { return m_image; }
    // The overlay of the "Sand" look's darkened corners.
    const std::shared_ptr<platform::gl::VitrelUIElement>& UIElement() const { return m_UIElement; }
    // Set by the owner while the clip lies inside a transition.
    bool isTransitioning() const { return m_isTransitioning; }
    void setIsTransitioning(bool transitioning) { m_isTransitioning = transitioning; }
    // Kept for the export's frame filter.
    bool isExport() const { return m_isExport; }
    void setIsExport(bool isExport) { m_isExport = isExport; }
    std::int64_t sourceRenderIndex() const { return m_sourceRenderIndex; }
    void setSourceRenderIndex(std::int64_t index) { m_sourceRenderIndex = index; }

private:
    // Places the shared image-processing context in the output view's own
    // context, when it has one, and answers the chain's context.
    Context selectContext();
    // The adjustment list followed by the source's own filters.
    VitrelFilterList clipFilters(const QVSourcePtr& source, const QVFramePtr& frameData,
                                 const Context& context);
    // Connects `filters` one after another behind `input`, each placed in
    // the context; lastFilter becomes the last one.
    void connectChain(const Filter& input, const VitrelFilterList& filters, const Context& context);
    platform::gl::VitrelInputPtr outputTarget() const;
    // Draws firstpicture into `last`'s captured picture, which becomes
    // image, then lets the picture go (the off-screen ending of the looks).
    void captureOffscreen(const Filter& last);

    QPointer<PVVitrelView> m_outputView;
    QVSourcePtr m_source;
    std::shared_ptr<QVVitrelMovie> m_firstMovie;
    std::shared_ptr<platform::gl::VitrelPicture> m_firstpicture;
    Filter m_lastFilter;
    QImage m_image;
    std::shared_ptr<platform::gl::VitrelUIElement> m_UIElement;
    bool m_isTransitioning = false;
    bool m_isExport = false;
    std::int64_t m_sourceRenderIndex = 0;
};

} // namespace engine
