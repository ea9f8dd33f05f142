#pragma once

#include "app/editor/timeline/SourceView.h"

#include <QList>
#include <QPixmap>
#include <QSizeF>

#include <memory>
#include <optional>

class QTimer;

namespace Ui {
class PhotoSourceTrackView;
}

namespace app {

// A photo on a video row: the photo repeated as tiles 62 points high along
// the clip, labelled with its range on hover, refreshed after each trim.
// The tile pool follows the visible width of the row, not the clip's
// length, and only the tiles over the visible time (one more each side)
// are placed, so a long photo clip at a high zoom costs no more views than
// a short one. Every tile shows the one picture read for the source.
//
// Main thread only; owned by its Qt parent.
class PhotoSourceTrackView : public SourceView
{
    Q_OBJECT

public:
    static constexpr qreal kTileHeight = 62;
    // Tiles kept beyond those the visible width holds.
    static constexpr int kSpareTiles = 7;
    // After a source change, the refresh waits this long (seconds).
    static constexpr double kRefreshDelay = 0.3;

    // The tiles of the visible window to place: [first, last], counted from
    // the clip's start.
    struct TileRange
    {
        int first = 0;
        int last = -1;
        bool operator==(const TileRange&) const = default;
    };

    // A new view for a photo source, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);
    // Height 62, the width keeping the photo's proportions; 62 × 62 for an
    // empty size.
    static QSizeF thumbSize(const QSizeF& photoSize);
    // How many tiles the pool keeps for a visible width.
    static int poolSize(float clipWidth, qreal tileWidth);
    // The tiles of a clip from `start` to `end` that lie in the visible
    // window from `originTime`, `clipWidth` points wide, with one more each
    // side; none before the row is laid out or outside the window.
    static std::optional<TileRange> tilesToPlace(double start, double end, float originTime, float clipWidth,
                                                 double pixPerSeconds, qreal tileWidth);

    ~PhotoSourceTrackView() override;

    void setSource(const engine::QVSourcePtr& source) override;
    void setOperateType(std::int64_t type) override;
    void refresh() override;
    void updateDuration() override;

    QSizeF thumbSize() const { return thumbSize(m_image.size()); }
    // Places the tiles over the visible window.
    void reflushImages();
    // The clip's times, or the row's preview of them while it shows one.
    float startTime() const;
    float duration() const;
    float trimLocation() const;
    float endTime() const;

    QWidget* contentView() const;
    const QList<QLabel*>& thumbViews() const { return m_thumbViews; }
    const QPixmap& image() const { return m_image; }

protected:
    void applyTrim(std::int32_t controlType, float left, float right) override;
    void layoutContents() override;

private:
    PhotoSourceTrackView();
    void resizePool();

    std::unique_ptr<Ui::PhotoSourceTrackView> ui;
    QList<QLabel*> m_thumbViews;
    QPixmap m_image;
    QTimer* m_refreshTimer = nullptr;
};

} // namespace app
