#include "engine/annotation/QVParticleEffectExport.h"

#include "engine/annotation/AnnotationLog.h"
#include "engine/annotation/QVParticleEffectView.h"
#include "platform/media/MovieWriter.h"

#include <QFile>

#include <cmath>
#include <thread>

namespace engine {

namespace {

constexpr int kParticleExportFrameRate = 25;
// Presentation times count in hundredths of a second, the unit of the
// movie's length.
constexpr int kParticleExportTimeScale = 100;
constexpr int kParticleExportFrameTicks = kParticleExportTimeScale / kParticleExportFrameRate;

bool renderParticleMovie(int type, qint64 hundredths, QSize size, const QString& path)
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
    for (; written && pts < hundredths; pts += kParticleExportFrameTicks) {
        movieTime = double(pts) / kParticleExportTimeScale;
        written =
            writer.appendVideo(platform::media::PixelBuffer::fromImage(view->screenshotImage()), pts, &error);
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

void QVParticleEffectExport::generateParticelEffectVideoWithEffectType(
    int type, float duration, QSize size, const QString& exportPath,
    std::function<void(bool)> completeHandler)
{
    const auto hundredths = qint64(double(duration) * kParticleExportTimeScale);
    std::thread([=, completeHandler = std::move(completeHandler)] {
        QFile::remove(exportPath);
        const bool written = renderParticleMovie(type, hundredths, size, exportPath);
        if (!written)
            QFile::remove(exportPath);
        if (completeHandler)
            completeHandler(written);
    }).detach();
}

} // namespace engine
