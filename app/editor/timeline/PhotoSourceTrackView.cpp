#include "app/editor/timeline/PhotoSourceTrackView.h"

#include "ui_PhotoSourceTrackView.h"

#include "app/editor/timeline/ClipLabels.h"
#include "app/ui/HexColors.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr qreal kTileTop = 1;
// However wide a row, no more tiles than this are kept.
constexpr int kLargestPool = 4096;

} // namespace

std::unique_ptr<SourceView> PhotoSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(PhotoKind, source, [] { return new PhotoSourceTrackView; });
}

QSizeF PhotoSourceTrackView::thumbSize(const QSizeF& photoSize)
{
    if (!(photoSize.width() > 0) || !(photoSize.height() > 0))
        return QSizeF(kTileHeight, kTileHeight);
    return QSizeF(photoSize.width() * kTileHeight / photoSize.height(), kTileHeight);
}

int PhotoSourceTrackView::poolSize(float clipWidth, qreal tileWidth)
{
    const double tiles = double(clipWidth) / tileWidth + kSpareTiles;
    if (!std::isfinite(tiles))
        return kSpareTiles;
    return int(std::clamp(tiles, 0.0, double(kLargestPool)));
}

std::optional<PhotoSourceTrackView::TileRange> PhotoSourceTrackView::tilesToPlace(double start, double end,
                                                                                  float originTime,
                                                                                  float clipWidth,
                                                                                  double pixPerSeconds,
                                                                                  qreal tileWidth)
{
    if (!(pixPerSeconds >= 0.01))
        return std::nullopt;
    const double o = originTime;
    const double v = o + clipWidth / pixPerSeconds;
    if (start > v || o > end)
        return std::nullopt;
    const double g = tileWidth / pixPerSeconds;
    const double first = std::floor(std::max(0.0, std::max(start, o) - start - g) / g);
    const double last = std::floor((std::min(v, end) - start + g) / g);
    if (!std::isfinite(first) || !std::isfinite(last) || first > last || last > INT_MAX)
        return std::nullopt;
    return TileRange{int(first), int(last)};
}

PhotoSourceTrackView::PhotoSourceTrackView()
    : SourceView(Look{HexColors::hex(kSelectionColor), 0.3, 4}), ui(std::make_unique<Ui::PhotoSourceTrackView>()),
      m_refreshTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(int(kRefreshDelay * 1000));
    connect(m_refreshTimer, &QTimer::timeout, this, &PhotoSourceTrackView::refresh);
}

PhotoSourceTrackView::~PhotoSourceTrackView() = default;

void PhotoSourceTrackView::setSource(const engine::QVSourcePtr& source)
{
    if (source == this->source())
        return;
    SourceView::setSource(source);
    // A file that is gone or unreadable leaves the tiles empty.
    m_image = source ? QPixmap(source->filePath()) : QPixmap();
    m_refreshTimer->start();
}

void PhotoSourceTrackView::setOperateType(std::int64_t type)
{
    if (type == operateType())
        return;
    SourceView::setOperateType(type);
    // Tiles wait while the timeline is busy.
    if (type == 0)
        refresh();
}

void PhotoSourceTrackView::refresh()
{
    SourceView::refresh();
    resizePool();
    reflushImages();
}

void PhotoSourceTrackView::updateDuration()
{
    if (source() && isTimeTextShown())
        showTimeText(ClipLabels::rangeText(source()->trimLocation(), source()->duration()));
}

void PhotoSourceTrackView::resizePool()
{
    const QSizeF tile = thumbSize();
    const int wanted = poolSize(clipWidth(), tile.width());
    while (m_thumbViews.size() > wanted)
        delete m_thumbViews.takeLast();
    while (m_thumbViews.size() < wanted) {
        auto* view = new QLabel(ui->contentView);
        view->setGeometry(QRectF(QPointF(0, 0), tile).toRect());
        view->setScaledContents(true);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->hide();
        m_thumbViews.append(view);
    }
}

void PhotoSourceTrackView::reflushImages()
{
    const QSizeF tile = thumbSize();
    const std::optional<TileRange> range =
        tilesToPlace(startTime(), endTime(), originTime(), clipWidth(), pixPerSeconds(), tile.width());
    if (!range)
        return;
    const int count = std::min<int>(range->last - range->first + 1, int(m_thumbViews.size()));
    for (int i = 0; i < count; ++i) {
        QLabel* view = m_thumbViews.at(i);
        view->setGeometry(QRectF(QPointF((range->first + i) * tile.width(), kTileTop), tile).toRect());
        view->setPixmap(m_image);
        view->show();
    }
}

float PhotoSourceTrackView::startTime() const
{
    return isPreview() ? previewStartTime() : source() ? float(source()->startTime()) : 0.0f;
}

float PhotoSourceTrackView::duration() const
{
    return isPreview() ? previewDuration() : source() ? float(source()->duration()) : 0.0f;
}

float PhotoSourceTrackView::trimLocation() const
{
    return isPreview() ? previewTrimLocation() : source() ? float(source()->trimLocation()) : 0.0f;
}

float PhotoSourceTrackView::endTime() const
{
    return isPreview() ? previewStartTime() + previewDuration() : source() ? float(source()->endTime()) : 0.0f;
}

QWidget* PhotoSourceTrackView::contentView() const
{
    return ui->contentView;
}

void PhotoSourceTrackView::applyTrim(std::int32_t controlType, float left, float right)
{
    SourceView::applyTrim(controlType, left, right);
    refresh();
}

void PhotoSourceTrackView::layoutContents()
{
    SourceView::layoutContents();
    ui->contentView->setGeometry(rect());
}

} // namespace app
