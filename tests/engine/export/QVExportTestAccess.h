#pragma once

// The exporter's friend in the tests: sets up what a start would derive, so
// that parts of an export can be driven without running one. One shared
// definition; add members here rather than defining the class again.

#include "engine/export/QVExport.h"

#include <memory>

namespace engine {

class QVExportTestAccess
{
public:
    // The sound format of a run: `sampleRate` Hz mono in blocks of
    // `frameLength` samples, for `duration` seconds.
    static void setSoundFormat(QVExport& exporter, int sampleRate, int frameLength, double duration)
    {
        exporter.m_decodeSampleRate = sampleRate;
        exporter.m_audioFrameLength = frameLength;
        exporter.m_exportDuration = duration;
    }
    static void setIsExportGif(QVExport& exporter, bool gif) { exporter.m_isExportGif = gif; }
    static void setHasNoAudioCodec(QVExport& exporter, bool none) { exporter.m_hasNoAudioCodec = none; }
    static void setVideoEncode(QVExport& exporter, std::shared_ptr<VideoEncode> encode)
    {
        exporter.m_videoEncode = std::move(encode);
    }
    static std::shared_ptr<VideoEncode> videoEncode(const QVExport& exporter) { return exporter.m_videoEncode; }
    static QList<QVSourcePtr>& mergeSources(QVExport& exporter) { return exporter.m_mergeSourceAry; }
};

} // namespace engine
