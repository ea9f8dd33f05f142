#include "engine/export/ExportOpenGLComposer.h"

#include "engine/export/ExportOverlays.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportWriter.h"
#include "engine/export/QVExportFilter.h"
#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVClipMapping.h"
#include "engine/render/QVTrackRender.h"
#include "engine/render/RenderCallBackObject.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include <QLoggingCategory>
#include <QPainter>

Q_DECLARE_LOGGING_CATEGORY(lcExport)

namespace engine {

namespace export_merge {

// The OpenGL merges take premultiplied colour and pictures upload their
// bytes as straight RGBA: premultiplied bytes go up unchanged.
QImage premultipliedUpload(const QImage& image)
{
    QImage upload = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    upload.reinterpretAsFormat(QImage::Format_RGBA8888);
    return upload;
}

// Pushes a track picture's sources through their chains.
void processInputs(const RenderCallBackObject& record)
{
    for (const RenderCallBackObject::VitrelOutputPtr& input : record.inputs()) {
        if (const auto picture = std::dynamic_pointer_cast<platform::gl::VitrelPicture>(input))
            picture->processImage();
        else if (const auto movie = std::dynamic_pointer_cast<QVVitrelMovie>(input))
            movie->process();
    }
}

void purgeFramebuffers()
{
    if (auto* shared = platform::gl::VitrelContext::sharedImageProcessingContext())
        shared->framebufferCache().purgeAllUnassignedFramebuffers();
}

} // namespace export_merge

ExportOpenGLComposer::ExportOpenGLComposer(std::shared_ptr<const ExportSettings> settings, ExportSourceStates& states,
                                           std::shared_ptr<ExportWriter> writer)
    : m_settings(std::move(settings))
    , m_writer(std::move(writer))
    , m_trackRender(std::make_shared<QVTrackRender>(m_settings->project))
    , m_transitions(m_settings, states, m_outputs)
    , m_clipMapping(std::make_unique<QVClipMapping>())
    , m_annotationContext(QVVideoGeneral::createContextWithSize(m_settings->exportSize))
    , m_mixContext(QVVideoGeneral::createContextWithSize(m_settings->exportSize))
{
}

ExportOpenGLComposer::~ExportOpenGLComposer() = default;

void ExportOpenGLComposer::prepare(const std::atomic<bool>& cancelled)
{
    Q_UNUSED(cancelled)
    if (!m_glContext)
        m_glContext = platform::gl::VitrelOpenGLContext::create();
    if (!m_glContext) {
        qCWarning(lcExport) << "no OpenGL context of the export's own; the shared one draws";
        if (auto* shared = platform::gl::VitrelContext::sharedImageProcessingContext())
            m_glContext = shared->context();
    }
    m_trackRender->setOpenGLContext(m_glContext);
    m_transitions.setOpenGLContext(m_glContext);
}

void ExportOpenGLComposer::beginStep(float time)
{
    m_outputs.clear();
    m_trackRender->refreshFiltersAtCurrentTime(time);
    if (!m_annotationContext.isNull())
        m_annotationContext.fill(Qt::transparent);
    if (m_mixContext.isNull())
        return;
    const QColor background = m_settings->project ? m_settings->project->backgroundColor() : QColor();
    m_mixContext.fill(background.isValid() && background.alpha() > 0 ? background : QColor(Qt::black));
}

void ExportOpenGLComposer::setNeighbours(std::int64_t track, const QVSourcePtr& previous, const QVSourcePtr& next)
{
    m_transitions.setNeighbours(track, previous, next);
}

void ExportOpenGLComposer::drawClip(const QVSourcePtr& source, const ClipContent& content, QSizeF scale,
                                    float clipTime)
{
    // Images and empty clips are drawn from the clip itself.
    const auto* frame = std::get_if<QVFramePtr>(&content);
    m_transitions.openGLProcessClipSource(source, frame ? *frame : nullptr, scale, clipTime);
}

void ExportOpenGLComposer::drawEmptyTrack(std::int64_t track)
{
    RenderCallBackObjectPtr record =
        QVExportFilter::blankImageWithSource(QVSource::create(), m_settings->exportSize, m_glContext);
    if (!record)
        return;
    record->setOrbit(track);
    m_outputs.storeRecord(track, std::move(record));
}

void ExportOpenGLComposer::drawOverlay(const QImage& image, const QVSourcePtr& source, float localTime,
                                       QSizeF scale)
{
    ExportOverlays::drawInContext(m_annotationContext, *m_clipMapping, image, source, localTime, scale,
                                  m_settings->exportSize);
}

void ExportOpenGLComposer::drawSubtitleStrip(const QImage& strip, const QRectF& frame)
{
    if (m_annotationContext.isNull())
        return;
    QPainter painter(&m_annotationContext);
    // The context's rows run top-down; the frame is measured from the bottom.
    const QRectF target(frame.x(), m_annotationContext.height() - frame.y() - frame.height(), frame.width(),
                        frame.height());
    painter.drawImage(target, strip);
}

bool ExportOpenGLComposer::finishStep(float time)
{
    mergeAndWriteOpenGLFrame(time);
    return true;
}

void ExportOpenGLComposer::mergeAndWriteOpenGLFrame(float time)
{
    if (!m_trackRender || m_mixContext.isNull())
        return;
    // The track pass runs on this queue too: the pictures stay as they are
    // while they are read.
    if (m_outputs.isEmpty())
        m_outputs.storeRecord(0, QVExportFilter::blankImageWithSource(nullptr, m_settings->exportSize, m_glContext));
    const ExportTrackOutputs::Records records = m_outputs.records();
    QVTrackRender::TrackOutputs outputs;
    for (const auto& [index, node] : m_outputs.nodes()) {
        const auto* output = std::get_if<QVTrackRender::VitrelOutputPtr>(&node);
        if (output && *output)
            outputs.push_back({index, node});
    }

    QImage merged;
    // The merge draws once both its inputs have come: a missing annotation
    // layer is a transparent one.
    QImage annotations = export_merge::premultipliedUpload(m_annotationContext);
    if (annotations.isNull()) {
        annotations = QImage(4, 4, QImage::Format_RGBA8888);
        annotations.fill(Qt::transparent);
    }
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        auto merge = std::make_shared<platform::gl::VitrelTwoMergeFilter>();
        merge->setOpenGLContext(m_glContext);
        merge->forceProcessingAtSize(m_settings->exportSize.toSize());
        m_trackRender->setOpenGLContext(m_glContext);
        m_trackRender->processTracksWithOutputs(outputs, m_settings->exportSize, time,
                                                platform::gl::VitrelInputPtr(merge));
        const auto layer = std::make_shared<PVVitrelPicture>(annotations, m_glContext);
        layer->addTarget(merge, 1);
        merge->useNextFrameForImageCapture();
        layer->processImage();
        for (const auto& [index, record] : records) {
            if (record)
                export_merge::processInputs(*record);
        }
        merged = merge->imageFromCurrentFramebuffer();
        export_merge::purgeFramebuffers();
    });

    QPainter painter(&m_mixContext);
    const QRect whole(0, 0, m_mixContext.width(), m_mixContext.height());
    if (!merged.isNull()) {
        merged.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
        painter.drawImage(whole, merged);
    } else {
        // A track chain that never delivered holds the merge back: the step
        // keeps its annotations and subtitles over the background.
        qCWarning(lcExport) << "the tracks gave no picture at" << time << "s; the background stands in";
        if (!m_annotationContext.isNull())
            painter.drawImage(whole, m_annotationContext);
    }
    painter.end();

    if (m_writer)
        m_writer->addFrameWithImageRef(m_mixContext, time, m_mixContext.size());
}

} // namespace engine
