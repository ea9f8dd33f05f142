#pragma once

// Sets an exporter up for single composition steps, as its start would,
// without a writer: the tests drive the steps themselves and read what a
// step leaves for the merge.

#include "engine/export/QVExport.h"
#include "engine/metal/QVCanvas.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/RenderCallBackObject.h"

#include <QImage>
#include <QSizeF>

#include <map>

namespace engine {

class ExportCompositionTestAccess
{
public:
    struct Setup
    {
        QSizeF size{160, 90};
        float fps = 10;
        bool onlyAudio = false;
        bool gif = false;
        int sampleRate = 44100;
    };

    // The rendering objects of the path in use (the compute path unless the
    // OpenGL path is forced): a filter manager per track and the canvas, or
    // the two bitmap contexts.
    static void prepare(QVExport& exporter, const Setup& setup)
    {
        exporter.m_exportSize = setup.size;
        exporter.m_exportFps = setup.fps;
        exporter.m_isOnlyAudio = setup.onlyAudio;
        exporter.m_isExportGif = setup.gif;
        exporter.m_decodeSampleRate = setup.sampleRate;
        exporter.m_audioFrameLength = 1024;
        exporter.m_isMetalPath = QVVideoGeneral::isSupportMetal();
        if (setup.onlyAudio)
            return;
        if (exporter.m_isMetalPath) {
            for (qsizetype i = 0; i < exporter.m_project->tracks().size(); ++i) {
                auto manager = std::make_shared<QVFilterManager>();
                manager->setProject(exporter.m_project);
                exporter.m_trackFilters.push_back(manager);
            }
            exporter.m_canvas = QVCanvas::create(setup.size);
        } else {
            exporter.m_annotationContext = QVVideoGeneral::createContextWithSize(setup.size);
            exporter.m_mixContext = QVVideoGeneral::createContextWithSize(setup.size);
        }
    }

    // One step's composition as the loop runs it, outputs emptied first.
    static void step(QVExport& exporter, float time, AudioMerge& merge)
    {
        exporter.m_currentTime = time;
        {
            std::lock_guard lock(exporter.m_trackOutputsMutex);
            exporter.m_trackOutputs.clear();
            exporter.m_trackRecords.clear();
        }
        exporter.m_isNoneTracks = true;
        exporter.clearMixContext();
        const QSizeF scale(exporter.m_exportSize.width() / exporter.m_project->videoSize().width(),
                           exporter.m_exportSize.height() / exporter.m_project->videoSize().height());
        exporter.doExportTrackWithTime(time, scale, merge);
        exporter.interceptAnnotationAndDrawWithTime(time, scale, merge);
    }

    static std::map<std::int64_t, QVTrackRender::TrackNode> trackOutputs(QVExport& exporter)
    {
        std::lock_guard lock(exporter.m_trackOutputsMutex);
        return exporter.m_trackOutputs;
    }
    static std::map<std::int64_t, std::shared_ptr<RenderCallBackObject>> trackRecords(QVExport& exporter)
    {
        std::lock_guard lock(exporter.m_trackOutputsMutex);
        return exporter.m_trackRecords;
    }
    static bool isNoneTracks(const QVExport& exporter) { return exporter.m_isNoneTracks; }
    static const QList<QVSourcePtr>& mergeSources(const QVExport& exporter) { return exporter.m_mergeSourceAry; }
    static const std::shared_ptr<QVCanvas>& canvas(const QVExport& exporter) { return exporter.m_canvas; }
    static const QImage& annotationContext(const QVExport& exporter) { return exporter.m_annotationContext; }
    static const QImage& mixContext(const QVExport& exporter) { return exporter.m_mixContext; }
};

} // namespace engine
