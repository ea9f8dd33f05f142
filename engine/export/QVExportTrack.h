#pragma once

#include "engine/model/QVSource.h"

#include "platform/gl/VitrelOpenGLContext.h"
#include "platform/media/PixelBuffer.h"

#include <QSizeF>

#include <cstdint>
#include <memory>

namespace engine {

class QVExportFilter;

// What an export on the OpenGL path keeps for one project track: the two
// clip chains (the active clip's and its blend partner's), the clips beside
// the active one and the pixel buffer of the active clip's last frame, which
// the next clip's head blend draws after the decoder has moved on.
//
// A blend between clip k and clip k + 1 runs over the last seconds of clip k
// (clip k live over the first frame of k + 1) and the first seconds of clip
// k + 1 (the last frame of clip k over k + 1 live): the two clips never
// overlap on the timeline, so one decoder runs at a time.
//
// One per project track, made at the start of the export and used only on
// the export queue.
class QVExportTrack
{
public:
    // The transition settings of a clip's picture at a clip time.
    struct ClipTransition
    {
        // The clip's own chain.
        std::int32_t transitionType = 0;
        double aspect = 0;
        // A blend of the head window (with the previous clip's last frame)
        // or of the tail window (with the next clip's first frame).
        bool isHeadBlend = false;
        bool isTailBlend = false;
        // The partner chain of a head blend; a tail partner is drawn plain.
        std::int32_t partnerType = 0;
        double partnerAspect = 0;

        bool isTransitioning() const { return isHeadBlend || isTailBlend; }
        // Where head and tail windows overlap, the tail wins: only the next
        // clip's first frame is merged.
        bool drawsNextPartner() const { return isTailBlend; }
        bool drawsPreviousPartner() const { return isHeadBlend && !isTailBlend; }

        // `clipTime` in seconds from the clip's start. A head window covers
        // [0, duration], a tail window [clip duration - duration, clip
        // duration]; a transition without a positive duration is none.
        static ClipTransition atClipTime(const QVSource& clip, double clipTime);
    };

    // True when a frame drawn at `clipTime` is the clip's last one for a
    // blend into the next clip: its tail blends and less than 0.1 s is left.
    static bool isTailFrameTime(const QVSource& clip, double clipTime);

    static std::shared_ptr<QVExportTrack> initWithOutputSize(QSizeF outputSize);
    explicit QVExportTrack(QSizeF outputSize);
    ~QVExportTrack();
    QVExportTrack(const QVExportTrack&) = delete;
    QVExportTrack& operator=(const QVExportTrack&) = delete;

    bool isTransitioning() const { return m_isTransitioning; }
    // Given to both chains.
    void setIsTransitioning(bool transitioning);
    float exportFPS() const { return m_exportFPS; }
    // Given to both chains.
    void setExportFPS(float fps);
    // Both chains draw in the context (the export's own).
    void setOpenGLContext(const platform::gl::VitrelOpenGLContextPtr& context);

    // Set by the track pass while a clip is active, never cleared.
    const QVSourcePtr& previousSource() const { return m_previousSource; }
    void setPreviousSource(QVSourcePtr source) { m_previousSource = std::move(source); }
    const QVSourcePtr& nextSource() const { return m_nextSource; }
    void setNextSource(QVSourcePtr source) { m_nextSource = std::move(source); }

    const std::shared_ptr<QVExportFilter>& firstExport() const { return m_firstExport; }
    void setFirstExport(std::shared_ptr<QVExportFilter> chain) { m_firstExport = std::move(chain); }
    const std::shared_ptr<QVExportFilter>& secondExport() const { return m_secondExport; }
    void setSecondExport(std::shared_ptr<QVExportFilter> chain) { m_secondExport = std::move(chain); }

    // One reference on the buffer, the one kept before let go.
    const platform::media::PixelBufferPtr& cachePixelBuffer() const { return m_cachePixelBuffer; }
    void setCachePixelBuffer(platform::media::PixelBufferPtr buffer) { m_cachePixelBuffer = std::move(buffer); }
    void releaseCachePixelBuffer() { m_cachePixelBuffer.reset(); }

private:
    bool m_isTransitioning = false;
    float m_exportFPS = 0;
    QVSourcePtr m_previousSource;
    QVSourcePtr m_nextSource;
    std::shared_ptr<QVExportFilter> m_firstExport;
    std::shared_ptr<QVExportFilter> m_secondExport;
    platform::media::PixelBufferPtr m_cachePixelBuffer;
};

using QVExportTrackPtr = std::shared_ptr<QVExportTrack>;

} // namespace engine
