#include "engine/annotation/QVParticleEffectExport.h"

#include "engine/annotation/AnnotationLog.h"
#include "engine/annotation/QVParticleEffectView.h"
#include "platform/media/MovieWriter.h"

#include <QFile>

#include <cmath>
#include <stop_token>
#include <thread>

namespace engine {

namespace {

constexpr int kParticleExportFrameRate = 25;
// Presentation times count in hundredths of a second, the unit of the
// movie's length.
constexpr int kParticleExportTimeScale = 100;
constexpr int kParticleExportFrameTicks = kParticleExportTimeScale / kParticleExportFrameRate;

// False when the movie was not written, a stop included; the writer then
// leaves no file.
bool renderParticleMovie(int type, qint64 hundredths, QSize size, const QString& path,
                         const std::stop_token& stop)
{
    // The movie's own time drives the particles, one frame after another.
    double movieTime = 0;
    auto view = QVParticleEffectView::particleEffectViewWithType(type);
    if (!view) {
        qCWarning(lcAnnotation) << "No particle effect of type" << type;
        return false;
    }
    view->effect().setClock([&movieTime] { return movieTime; });
    view->setIsExport(true);
    view->setFrame(QRectF(QPointF(0, 0), QSizeF(size)));
    view->start();
    view->setBackgroundColor(Qt::black);

    platform::media::MovieWriter writer(path, platform::media::ContainerType::MPEG4);
    platform::media::VideoSettings settings;
    settings.size = size;
    settings.expectedFrameRate = kParticleExportFrameRate;
    settings.timeScale = kParticleExportTimeScale;
    platform::Error error;
    bool written = writer.addVideoTrack(settings, &error) && writer.start(&error);
    qint64 pts = 0;
    for (; written && pts < hundredths && !stop.stop_requested(); pts += kParticleExportFrameTicks) {
        movieTime = double(pts) / kParticleExportTimeScale;
        written =
            writer.appendVideo(platform::media::PixelBuffer::fromImage(view->screenshotImage()), pts, &error);
    }
    if (stop.stop_requested()) {
        writer.cancel();
        return false;
    }
    // The file ends one tick after its last picture: the last picture shown
    // again a tick before the end makes the movie exactly as long as asked.
    if (written && hundredths - 1 > pts - kParticleExportFrameTicks)
        written = writer.repeatVideo(hundredths - 1, &error);
    written = written && writer.finish(&error);
    if (!written) {
        qCWarning(lcAnnotation) << "Particle movie" << path << "failed:" << error.message();
        writer.cancel();
    }
    return written;
}

} // namespace

QVParticleEffectExport::Rendering::~Rendering()
{
    stop();
}

void QVParticleEffectExport::Rendering::stop()
{
    if (!m_thread.joinable())
        return;
    // Inside the completion handler the rendering is over; its thread only
    // returns, touching nothing of this object.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
        return;
    }
    m_thread.request_stop();
    m_thread.join();
}

std::unique_ptr<QVParticleEffectExport::Rendering>
QVParticleEffectExport::generateParticelEffectVideoWithEffectType(int type, float duration, QSize size,
                                                                  const QString& exportPath,
                                                                  std::function<void(bool)> completeHandler)
{
    const auto hundredths = qint64(double(duration) * kParticleExportTimeScale);
    std::unique_ptr<Rendering> rendering(new Rendering);
    rendering->m_thread =
        std::jthread([=, completeHandler = std::move(completeHandler)](const std::stop_token& stop) {
            QFile::remove(exportPath);
            const bool written = renderParticleMovie(type, hundredths, size, exportPath, stop);
            if (!written)
                QFile::remove(exportPath);
            if (completeHandler)
                completeHandler(written);
        });
    return rendering;
}

} // namespace engine
