#pragma once

#include "app/editor/SingleShotDelay.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/decode/QVThumbnailGeneral.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QLabel;

namespace Ui {
class VideoSourceTrackView;
}

namespace app {

// A video clip: a strip of frame thumbnails along the clip, labelled with
// its range in the media, trimmed no further than the media reaches.
//
// Thumbnails sit in fixed slots from the clip's left edge (VideoThumbSlots);
// only the slots over the visible part of the row, and one more each side,
// hold a view from a small pool. Their pictures come from the on-disk cache
// that every clip view of the file shares (VideoThumbCache): a placement
// pass looks the slots up on a background queue, and the missing pictures
// are made by a frame generator of the view's own, written to the cache,
// shown, and announced to the other views of the file, which then show them
// without asking. A picture whose file went is made again. Every step waits
// a moment and newer work of the view cancels its older work: each update
// drops the view's pending steps and starts a new generation, which stops
// the scan of the one before, so that a late picture of an older pass never
// lands in a slot that was handed on. A pass that would make the missing
// pictures hands that on to the passes after it until one makes its
// request. Nothing is made while the timeline is busy.
//
// Main thread only; owned by its Qt parent. Scans run on a global queue and
// hand their pictures back through the main queue, holding the view weakly.
class VideoSourceTrackView : public SourceView
{
    Q_OBJECT

public:
    // Waits after a source change, before a placement pass and before
    // making pictures (seconds).
    static constexpr double kRefreshDelay = 0.3;
    static constexpr double kPlacementDelay = 0.15;
    static constexpr double kFetchDelay = 0.15;
    // Pictures are made this much larger than their slots.
    static constexpr double kMadeScale = 1.5;
    // Posted when a view's request has finished: object the view, user info
    // {"fileMD5String": its cache folder name}.
    static inline const QString kThumbUpdateNotificationKey = QStringLiteral("kThumbUpdateNotificationKey");
    static inline const QString kFileMD5StringKey = QStringLiteral("fileMD5String");

    // A new view for a video source, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);

    ~VideoSourceTrackView() override;

    void setSource(const engine::QVSourcePtr& source) override;
    void setOperateType(std::int64_t type) override;
    // Sizes the pool, cancels older work and schedules a placement pass.
    void refresh() override;
    void updateDuration() override;

    // Places the slots over the visible window and looks their pictures up;
    // with `requestMissing`, those the cache lacks are then made.
    void reflushImages(bool requestMissing = true);
    // Makes the pictures at these media times (seconds), unless the
    // timeline is busy.
    void asyncFetchImageForTimes(const QList<float>& times);
    // Shows a made picture in the slot in use that covers `time`.
    void updateImage(const QImage& image, float time);

    QSizeF thumbSize() const;
    // The slot width in seconds at the current rate.
    float step() const;
    // The clip's times, or the row's preview of them while it shows one.
    float startTime() const;
    float duration() const;
    float trimLocation() const;
    float endTime() const;

    // The cache folder of the clip's file, and the cached times found there.
    const QString& fileMD5String() const { return m_fileMD5String; }
    // Takes the name and reads the folder's thumbnails into the index.
    void setFileMD5String(const QString& name);
    QList<QString> cachedKeys() const { return m_thumbImagesInfo.keys(); }

    QWidget* contentView() const;
    // The slots in use: slot index → its view.
    const QMap<int, QLabel*>& thumbViewsInfo() const { return m_thumbViewsInfo; }
    // Spare views of the pool.
    const QList<QLabel*>& cacheViews() const { return m_cacheViews; }
    // The generator of the running request, if any.
    const engine::QVThumbnailGeneral* general() const { return m_general.get(); }

protected:
    float headTrimLimit() const override;
    double tailTrimLimit() const override;
    void applyTrim(std::int32_t controlType, float left, float right) override;
    // Also runs a pass without making pictures when the frame changed since
    // the last one.
    void layoutContents() override;

private:
    VideoSourceTrackView();
    // Starts a new generation of the view's work and returns it.
    std::uint64_t nextGeneration();
    void resizePool();
    // Puts a view out of use: empty, shown, of no size.
    static void park(QLabel* view);
    void recycleSlot(int slot);
    void setSlotImage(int slot, std::uint64_t generation, const QImage& image);
    void cancelGeneral();
    void thumbsUpdated(const platform::Notification& notification);

    std::unique_ptr<Ui::VideoSourceTrackView> ui;
    QMap<int, QLabel*> m_thumbViewsInfo;
    QList<QLabel*> m_cacheViews;
    // Cached thumbnails of the file: time key ("12.00") → cache name.
    QMap<QString, QString> m_thumbImagesInfo;
    // Another view of the file made pictures since the folder was read.
    bool m_thumbIndexStale = false;
    QString m_fileMD5String;
    std::unique_ptr<engine::QVThumbnailGeneral> m_general;
    QRectF m_originFrame;
    std::uint64_t m_generation = 0;
    // The same, for the scans on their queue.
    std::shared_ptr<std::atomic<std::uint64_t>> m_latestGeneration;
    // Missing pictures are to be made once a pass has found them.
    bool m_requestOwed = false;
    // The view's one pending step: a refresh, a pass or a request.
    SingleShotDelay m_pending;
    platform::ObserverToken m_thumbObserver;
};

} // namespace app
