#include "app/core/QuickGifConversion.h"

#include "app/base/SnapwellModel.h"
#include "app/core/Logging.h"
#include "app/library/GifOptions.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace app {

using platform::Dispatch;

namespace {

// One conversion's state, shared by the generator's handlers.
struct Conversion
{
    std::shared_ptr<QuickGifNeighbours> neighbours;
    QString gifPath;
    unsigned count = 0;
    unsigned fps = 0;
    std::mutex mutex; // orders the frames as they are appended; guards both below
    unsigned frameIndex = 0;
    bool finished = false; // the writer has been asked to save

    // Saves once, however many handlers ask; no frame is appended afterwards.
    void save(const std::shared_ptr<Conversion>& self)
    {
        {
            std::lock_guard lock(mutex);
            if (finished)
                return;
            finished = true;
        }
        neighbours->saveWithComplention([self](bool saved) {
            Dispatch::async([self, saved] {
                if (saved)
                    self->neighbours->revealFile(self->gifPath);
                else
                    qCWarning(lcCore) << "the GIF was not written:" << self->gifPath;
                self->neighbours->closeProgressPanel();
            });
        });
    }

    void frame(const std::shared_ptr<Conversion>& self, const QImage& image)
    {
        bool complete = false;
        {
            std::lock_guard lock(mutex);
            if (finished)
                return;
            if (!image.isNull() && frameIndex < count) {
                neighbours->addImageToGif(image, 1.0 / double(fps));
                const float progress = float(frameIndex) / float(std::max(count, 1u));
                Dispatch::async([self, progress] { self->neighbours->setProgress(progress); });
                ++frameIndex;
            }
            complete = frameIndex >= count;
        }
        if (complete)
            save(self);
    }
};

} // namespace

QuickGifConversion::QuickGifConversion(std::shared_ptr<QuickGifNeighbours> neighbours)
    : m_neighbours(std::move(neighbours))
{}

unsigned QuickGifConversion::frameCount(float duration, unsigned fps)
{
    return GifOptions::frameCount(fps, duration);
}

QSize QuickGifConversion::sampleSize(const QSizeF& exportVideoSize, const QSizeF& originalSize)
{
    const float shorter = float(std::min(exportVideoSize.width(), exportVideoSize.height()));
    const double width = originalSize.width();
    const double height = originalSize.height();
    if (shorter <= 0 || width <= 0 || height <= 0)
        return {};
    const double scale = std::min(width, height) / shorter;
    const double fitWidth = std::round(width / scale);
    const double fitHeight = std::round(height / scale);
    // Whole pixels, rounded down: a frame never exceeds one and a half times
    // the chosen size.
    return QSize(int(std::min(1.5 * fitWidth, width)), int(std::min(1.5 * fitHeight, height)));
}

QString QuickGifConversion::gifPath(const QString& videoPath, const QString& folder)
{
    const QString wanted =
        QDir(folder).filePath(QFileInfo(videoPath).completeBaseName() + QStringLiteral(".gif"));
    return SnapwellModel::returnValidFilePath(wanted);
}

void QuickGifConversion::run()
{
    const QStringList extensions = engine::QVConvertManager::deafultManager().supportVideoExtensions();
    const std::optional<QuickGifNeighbours::Choice> choice =
        m_neighbours->chooseVideoWithGifSettings(kDefaultFps, kSettingsVideoSize, extensions);
    if (!choice || choice->fps == 0)
        return;

    auto conversion = std::make_shared<Conversion>();
    conversion->neighbours = m_neighbours;
    conversion->fps = choice->fps;

    const QuickGifNeighbours::MediaInfo media = m_neighbours->mediaInfo(choice->path);
    conversion->count = frameCount(media.duration, choice->fps);
    const QString downloads = platform::userFolder(platform::UserFolder::Downloads);
    QDir().mkpath(downloads);
    conversion->gifPath = gifPath(choice->path, downloads);
    m_neighbours->startGif(conversion->gifPath, conversion->count, 0);

    const QSize size = sampleSize(choice->exportVideoSize, media.originalSize);
    const double duration = std::trunc(double(media.duration) * kTimeScale) / kTimeScale;
    m_neighbours->fetchThumbnailImages(
        choice->path, size, duration, conversion->count,
        [conversion](const QImage& image) { conversion->frame(conversion, image); },
        [conversion] { conversion->save(conversion); });
    m_neighbours->showProgressPanel(platform::localized("Saving GIF..."));
}

} // namespace app
