#include "app/editor/timeline/VideoSourceTrackView.h"

#include "ui_VideoSourceTrackView.h"

#include "app/editor/timeline/ClipLabels.h"
#include "app/editor/timeline/VideoThumbCache.h"
#include "app/editor/timeline/VideoThumbSlots.h"
#include "app/ui/HexColors.h"
#include "platform/foundation/Dispatch.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace app {

namespace {

constexpr qreal kSlotTop = 1;
constexpr float kLeastRate = 0.01f;

// What a scan takes from the main thread: it never touches the view.
struct ScanRequest
{
    int first = 0;
    int last = -1;
    float trimLocation = 0;
    float originalDuration = 0;
    float step = 0;
    QString folderName;
    QList<VideoThumbCache::CachedThumb> cached;
    // The view's newest pass, against this one's: an older scan stops.
    std::shared_ptr<const std::atomic<std::uint64_t>> latestGeneration;
    std::uint64_t generation = 0;
};

// What a scan found wanting: the times of the slots to make pictures for,
// and the index keys whose files could not be read.
struct ScanResult
{
    QList<float> missing;
    QList<QString> unreadable;
};

// Looks each slot's picture up in the cache, nearest its middle, and hands
// the pictures found to `found`. A slot without one, or whose file is gone
// or unreadable, is wanting. Stops early once the view has started a newer
// pass.
ScanResult scanSlots(const ScanRequest& request,
                     const std::function<void(int slot, const QImage& image)>& found)
{
    const auto superseded = [&request] {
        return request.latestGeneration->load() != request.generation;
    };
    QList<float> cachedTimes;
    for (const VideoThumbCache::CachedThumb& thumb : request.cached)
        cachedTimes.append(thumb.time);
    ScanResult result;
    int position = 0;
    for (int slot = request.first; slot <= request.last && !superseded(); ++slot) {
        const VideoThumbSlots::SlotTimes times =
            VideoThumbSlots::slotTimes(slot, request.step, request.trimLocation, request.originalDuration);
        const std::optional<int> kept = VideoThumbSlots::pickCached(cachedTimes, times, &position);
        const QImage image = kept ? VideoThumbCache::image(VideoThumbCache::fileNameForKey(
                                        request.folderName, request.cached[*kept].key))
                                  : QImage();
        if (superseded())
            break;
        if (kept && image.isNull())
            result.unreadable.append(request.cached[*kept].key);
        if (image.isNull())
            result.missing.append(VideoThumbSlots::requestTime(times));
        else
            found(slot, image);
    }
    return result;
}

// Thumbnails are written in the order they are made, on one queue, so that
// a request's end is announced only once its pictures are on disk.
const platform::DispatchQueuePtr& thumbWriteQueue()
{
    static const platform::DispatchQueuePtr queue =
        platform::Dispatch::createSerial(QStringLiteral("thumbs.write"));
    return queue;
}

} // namespace

std::unique_ptr<SourceView> VideoSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(VideoKind, source, [] { return new VideoSourceTrackView; });
}

VideoSourceTrackView::VideoSourceTrackView()
    : SourceView(Look{HexColors::hex(kSelectionColor), 0.15, 4}),
      ui(std::make_unique<Ui::VideoSourceTrackView>()),
      m_latestGeneration(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    ui->setupUi(this);
    ui->contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPointer<VideoSourceTrackView> self(this);
    m_thumbObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        kThumbUpdateNotificationKey, nullptr, [self](const platform::Notification& notification) {
            if (self)
                self->thumbsUpdated(notification);
        });
}

VideoSourceTrackView::~VideoSourceTrackView()
{
    m_thumbObserver.reset();
    m_pending.cancel();
    cancelGeneral();
    nextGeneration();
}

void VideoSourceTrackView::setSource(const engine::QVSourcePtr& source)
{
    if (source == this->source())
        return;
    SourceView::setSource(source);
    // The row hands a view on to another clip (an undo, a redo): what it
    // showed, found or was making belongs to the clip before.
    nextGeneration();
    cancelGeneral();
    for (int slot : m_thumbViewsInfo.keys())
        recycleSlot(slot);
    const QString folderName = source && !source->filePath().isEmpty()
                                   ? VideoThumbCache::folderNameForFile(source->filePath())
                                   : QString();
    if (folderName != m_fileMD5String)
        m_thumbImagesInfo.clear();
    setFileMD5String(folderName);
    const QPointer<VideoSourceTrackView> self(this);
    m_pending.restart(kRefreshDelay, [self] {
        if (self)
            self->refresh();
    });
}

void VideoSourceTrackView::setFileMD5String(const QString& name)
{
    m_fileMD5String = name;
    m_thumbIndexStale = false;
    // Entries found stay known until their file turns out unreadable.
    const QMap<QString, QString> found = VideoThumbCache::cachedKeys(name);
    for (auto entry = found.cbegin(); entry != found.cend(); ++entry)
        m_thumbImagesInfo.insert(entry.key(), entry.value());
}

QSizeF VideoSourceTrackView::thumbSize() const
{
    return VideoThumbSlots::thumbSize(source() ? source()->originalSize() : QSizeF());
}

float VideoSourceTrackView::step() const
{
    return pixPerSeconds() > 0 ? float(thumbSize().width() / pixPerSeconds()) : 0.0f;
}

float VideoSourceTrackView::startTime() const
{
    return isPreview() ? previewStartTime() : source() ? float(source()->startTime()) : 0.0f;
}

float VideoSourceTrackView::duration() const
{
    return isPreview() ? previewDuration() : source() ? float(source()->duration()) : 0.0f;
}

float VideoSourceTrackView::trimLocation() const
{
    return isPreview() ? previewTrimLocation() : source() ? float(source()->trimLocation()) : 0.0f;
}

float VideoSourceTrackView::endTime() const
{
    return isPreview() ? previewStartTime() + previewDuration()
           : source()  ? float(source()->endTime())
                       : 0.0f;
}

QWidget* VideoSourceTrackView::contentView() const
{
    return ui->contentView;
}

std::uint64_t VideoSourceTrackView::nextGeneration()
{
    // Whatever an older pass still brings belongs to another generation,
    // and its scan stops.
    ++m_generation;
    m_latestGeneration->store(m_generation);
    return m_generation;
}

void VideoSourceTrackView::refresh()
{
    SourceView::refresh();
    nextGeneration();
    resizePool();
    const QPointer<VideoSourceTrackView> self(this);
    m_pending.restart(kPlacementDelay, [self] {
        if (self)
            self->reflushImages(true);
    });
}

void VideoSourceTrackView::resizePool()
{
    const QSizeF size = thumbSize();
    const int wanted = VideoThumbSlots::poolSize(clipWidth(), size.width());
    while (m_thumbViewsInfo.size() + m_cacheViews.size() > wanted && !m_cacheViews.isEmpty())
        delete m_cacheViews.takeLast();
    while (m_thumbViewsInfo.size() + m_cacheViews.size() < wanted) {
        auto* view = new QLabel(ui->contentView);
        view->setScaledContents(true);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        park(view);
        m_cacheViews.append(view);
    }
}

void VideoSourceTrackView::park(QLabel* view)
{
    // Shown for good, out of the clip when spare: showing a widget asks the
    // display server where the pointer is, and a zoom hands slots on by the
    // dozen at every step.
    view->setGeometry(QRect(-1, 0, 0, 0));
    view->show();
}

void VideoSourceTrackView::recycleSlot(int slot)
{
    QLabel* view = m_thumbViewsInfo.take(slot);
    view->clear();
    park(view);
    m_cacheViews.append(view);
}

void VideoSourceTrackView::reflushImages(bool requestMissing)
{
    if (!source() || !(pixPerSeconds() >= kLeastRate))
        return;
    m_originFrame = frame();
    const float slotStep = step();
    const VideoThumbSlots::Clip clip{startTime(), endTime(), trimLocation(), source()->originalDuration()};
    const std::optional<VideoThumbSlots::Range> range =
        VideoThumbSlots::visibleSlots(clip, originTime(), clipWidth(), pixPerSeconds(), slotStep);
    if (!range)
        return;
    const QList<int> inUse = m_thumbViewsInfo.keys();
    for (int slot : inUse) {
        if (slot < range->first || slot > range->last)
            recycleSlot(slot);
    }
    const QSizeF size = thumbSize();
    for (int slot = range->first; slot <= range->last && !m_cacheViews.isEmpty(); ++slot) {
        if (m_thumbViewsInfo.contains(slot))
            continue;
        QLabel* view = m_cacheViews.takeLast();
        m_thumbViewsInfo.insert(slot, view);
        view->setGeometry(QRectF(QPointF(slot * size.width(), kSlotTop), size).toRect());
    }

    if (m_thumbIndexStale)
        setFileMD5String(m_fileMD5String);
    // A pass that would make the missing pictures hands that on to the
    // passes after it until one makes its request: a layout pass must not
    // swallow it.
    const bool request = requestMissing || m_requestOwed;
    m_requestOwed = request;
    ScanRequest scan;
    scan.first = range->first;
    scan.last = range->last;
    scan.trimLocation = clip.trimLocation;
    scan.originalDuration = clip.originalDuration;
    scan.step = slotStep;
    scan.folderName = m_fileMD5String;
    scan.cached = VideoThumbCache::thumbsWithin(m_thumbImagesInfo.keys(), range->low, range->high);
    scan.latestGeneration = m_latestGeneration;
    scan.generation = nextGeneration();
    const QPointer<VideoSourceTrackView> self(this);
    platform::Dispatch::global()->async([self, scan, request] {
        const std::uint64_t generation = scan.generation;
        const ScanResult result = scanSlots(scan, [self, generation](int slot, const QImage& image) {
            platform::Dispatch::main()->async([self, generation, slot, image] {
                if (self)
                    self->setSlotImage(slot, generation, image);
            });
        });
        platform::Dispatch::main()->async([self, generation, result, request] {
            if (!self)
                return;
            // Files that went (another program's clean-up, say) are made
            // again rather than looked for again.
            for (const QString& key : result.unreadable)
                self->m_thumbImagesInfo.remove(key);
            // A newer pass has its own request to make.
            if (!request || self->m_generation != generation)
                return;
            const QList<float> missing = result.missing;
            self->m_pending.restart(kFetchDelay, [self, missing] {
                if (!self)
                    return;
                self->m_requestOwed = false;
                self->asyncFetchImageForTimes(missing);
            });
        });
    });
}

void VideoSourceTrackView::setSlotImage(int slot, std::uint64_t generation, const QImage& image)
{
    if (generation != m_generation)
        return;
    if (QLabel* view = m_thumbViewsInfo.value(slot))
        view->setPixmap(QPixmap::fromImage(image));
}

void VideoSourceTrackView::cancelGeneral()
{
    if (!m_general)
        return;
    m_general->cancel();
    // Its end waits for its decoding thread and closes its decoder: a drag's
    // start stops every clip's at once, which the main thread would feel.
    std::shared_ptr<engine::QVThumbnailGeneral> ending = std::move(m_general);
    platform::Dispatch::global(platform::Dispatch::Priority::Background)
        ->async([ending = std::move(ending)]() mutable { ending.reset(); });
}

void VideoSourceTrackView::asyncFetchImageForTimes(const QList<float>& times)
{
    if (times.isEmpty() || operateType() != 0 || !source())
        return;
    cancelGeneral();
    m_general = engine::QVThumbnailGeneral::initWithFilePath(source()->filePath());
    // A file that is gone: its slots stay empty.
    if (!m_general)
        return;
    m_general->setSize(thumbSize());
    m_general->setSize(m_general->size() * kMadeScale);
    QList<double> seconds;
    for (float time : times)
        seconds.append(time);
    const QPointer<VideoSourceTrackView> self(this);
    const QString folderName = m_fileMD5String;
    m_general->fetchThumbnailImagesWithTimesArray(
        seconds,
        [self, folderName](const engine::QVFramePtr& frame) {
            // A request goes on delivering after it was cancelled: its
            // pictures are of no use to a view handed on to another file.
            if (!self || self->m_fileMD5String != folderName || !frame || frame->content().isNull())
                return;
            const QString name = VideoThumbCache::fileNameForTime(folderName, frame->position());
            self->m_thumbImagesInfo.insert(VideoThumbCache::keyOfFileName(name), name);
            const QImage image = frame->content();
            thumbWriteQueue()->async([image, name] { VideoThumbCache::write(image, name); });
            self->updateImage(image, float(frame->position()));
        },
        [self, folderName] {
            // After the writes queued before it, back on the main queue.
            thumbWriteQueue()->async([self, folderName] {
                platform::Dispatch::main()->async([self, folderName] {
                    if (self)
                        platform::NotificationCenter::defaultCenter().postNotificationName(
                            kThumbUpdateNotificationKey, self.data(), {{kFileMD5StringKey, folderName}});
                });
            });
        });
}

void VideoSourceTrackView::updateImage(const QImage& image, float time)
{
    const float slotStep = step();
    if (!source() || !(slotStep > 0))
        return;
    for (auto entry = m_thumbViewsInfo.cbegin(); entry != m_thumbViewsInfo.cend(); ++entry) {
        const VideoThumbSlots::SlotTimes times =
            VideoThumbSlots::slotTimes(entry.key(), slotStep, trimLocation(), source()->originalDuration());
        if (times.start <= time && time <= times.end) {
            entry.value()->setPixmap(QPixmap::fromImage(image));
            return;
        }
    }
}

void VideoSourceTrackView::thumbsUpdated(const platform::Notification& notification)
{
    if (notification.object == this)
        return;
    if (notification.userInfo.value(kFileMD5StringKey).toString() != m_fileMD5String ||
        m_fileMD5String.isEmpty())
        return;
    // Every clip of the file hears this: those out of sight read the folder
    // again only once they are back.
    if (!isInVisibleRange()) {
        m_thumbIndexStale = true;
        return;
    }
    setFileMD5String(m_fileMD5String);
    reflushImages(false);
}

void VideoSourceTrackView::setOperateType(std::int64_t type)
{
    if (type == operateType())
        return;
    SourceView::setOperateType(type);
    // Pictures wait while the timeline plays, zooms, scrolls or drags.
    if (type == 0)
        refresh();
    else
        cancelGeneral();
}

void VideoSourceTrackView::updateDuration()
{
    if (!source() || !isTimeTextShown())
        return;
    showTimeText(ClipLabels::rangeText(source()->trimLocation(), source()->duration()));
    placeSpeedBadge();
}

float VideoSourceTrackView::headTrimLimit() const
{
    return mediaHeadTrimLimit();
}

double VideoSourceTrackView::tailTrimLimit() const
{
    return mediaTailTrimLimit();
}

void VideoSourceTrackView::applyTrim(std::int32_t controlType, float left, float right)
{
    applyMediaTrim(controlType, left, right);
}

void VideoSourceTrackView::layoutContents()
{
    SourceView::layoutContents();
    ui->contentView->setGeometry(rect());
    if (frame() != m_originFrame)
        reflushImages(false);
}

} // namespace app
