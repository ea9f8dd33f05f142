#pragma once

#include "engine/export/QVExport.h"

namespace engine {

// Reaches into an exporter for tests that run single parts of a step
// without the frame loop: the state the loop would have set up before them.
// One shared definition: add members here rather than defining the class
// again.
class QVExportTestAccess
{
public:
    explicit QVExportTestAccess(QVExport& exporter) : m_export(exporter) {}

    QSizeF& exportSize() { return m_export.m_exportSize; }
    float& exportFps() { return m_export.m_exportFps; }
    float& currentTime() { return m_export.m_currentTime; }
    bool& isMetalPath() { return m_export.m_isMetalPath; }
    bool& isExportGif() { return m_export.m_isExportGif; }
    QImage& annotationContext() { return m_export.m_annotationContext; }
    QImage& mixContext() { return m_export.m_mixContext; }
    std::map<std::int64_t, QVTrackRender::TrackNode>& trackOutputs() { return m_export.m_trackOutputs; }
    std::map<std::int64_t, std::shared_ptr<RenderCallBackObject>>& trackRecords() { return m_export.m_trackRecords; }
    std::shared_ptr<QVTrackRender>& trackRender() { return m_export.m_trackRender; }
    platform::gl::VitrelOpenGLContextPtr& glContext() { return m_export.m_glContext; }
    std::shared_ptr<QVMetalImageTrackMixFilter>& finalMix() { return m_export.m_finalMix; }
    std::shared_ptr<QVCanvas>& canvas() { return m_export.m_canvas; }
    std::shared_ptr<QVAssetWrite>& assetWrite() { return m_export.m_assetWrite; }
    std::shared_ptr<VideoEncode>& videoEncode() { return m_export.m_videoEncode; }
    std::unique_ptr<platform::media::GifWriter>& gifWriter() { return m_export.m_gifWriter; }
    std::int64_t& gifFrameCount() { return m_export.m_gifFrameCount; }
    // Off: a plain one-clip export is drawn as any other.
    bool& directPicturesAllowed() { return m_export.m_directPicturesAllowed; }

    // The sound of a run: mono at decodeSampleRate in blocks of
    // audioFrameLength samples, up to exportDuration, from the video sources
    // in mergeSources.
    int& decodeSampleRate() { return m_export.m_decodeSampleRate; }
    int& audioFrameLength() { return m_export.m_audioFrameLength; }
    double& exportDuration() { return m_export.m_exportDuration; }
    bool& hasNoAudioCodec() { return m_export.m_hasNoAudioCodec; }
    QList<QVSourcePtr>& mergeSources() { return m_export.m_mergeSourceAry; }

private:
    QVExport& m_export;
};

} // namespace engine
