#include "engine/views/QVPlayerView.h"

#include "engine/annotation/LyricView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/ZTSubtitleASS.h"

#include "platform/ui/LayerViewHost.h"


#include <cmath>

namespace engine {

namespace {

// The external strip is re-timed only when the player has moved this far
// from the strip's own time.
constexpr double kPlayerSubtitleRetimeStep = 0.15;

} // namespace

QStringList QVPlayerView::subtitleTracksAry() const
{
    QStringList tracks;
    if (const auto item = playerItem())
        tracks = item->subtitleTracks();
    if (m_externalSubtitle)
        tracks.append(m_externalSubtitle->filePath());
    return tracks;
}

void QVPlayerView::setCurrentSubtitleTrack(const QString& track)
{
    m_currentSubtitleTrack = track;
    m_isHiddenBuiltInSubtitle = m_externalSubtitle && track == m_externalSubtitle->filePath();
    if (!m_isHiddenBuiltInSubtitle) {
        if (const auto item = playerItem())
            item->setCurrentSubtitleTrack(track);
    }
    if (m_builtInLyricView)
        m_builtInLyricView->setHidden(m_isHiddenBuiltInSubtitle);
    if (m_lyricView)
        m_lyricView->setHidden(!m_isHiddenBuiltInSubtitle);
}

void QVPlayerView::setExternalSubtitleFromFilePath(const QString& path)
{
    setExternalSubtitle(ZTSubtitle::subtitleInfoWithFilePath(path));
}

void QVPlayerView::setExternalSubtitleFromFilePath(const QString& path, const QFont& font, const QFont& subFont,
                                                   const QColor& color)
{
    setExternalSubtitleFromFilePath(path);
    setSubtitlesFont(font);
    setSubtitlesSubFont(subFont);
    setSubtitlesColor(color);
}

void QVPlayerView::setExternalSubtitle(const ZTSubtitlePtr& subtitle)
{
    m_externalSubtitle = subtitle;
    if (!m_lyricView) {
        m_lyricView = LyricView::view();
        m_lyricView->setFrame(QRectF(0, 0, width(), kSubtitleStripHeight));
        m_layerHost->rootView()->addSubview(m_lyricView.get());
        // The top margin stretches: the strip stays at the player's bottom.
        m_lyricView->setAutoresizingMask(platform::LayerView::ViewMaxYMargin);
    }
    m_lyricView->setSubtitle(subtitle);
    m_lyricView->setCurrentTime(currentTime());
    m_lyricView->changeWidth(float(width()));
}

void QVPlayerView::setSubtitlesFont(const QFont& font)
{
    m_subtitlesFont = font;
    if (m_lyricView)
        m_lyricView->setFont(font);
}

void QVPlayerView::setSubtitlesSubFont(const QFont& font)
{
    m_subtitlesSubFont = font;
    if (m_lyricView)
        m_lyricView->setSubFont(font);
}

void QVPlayerView::setSubtitlesColor(const QColor& color)
{
    m_subtitlesColor = color;
    if (m_lyricView)
        m_lyricView->setColor(color);
}

void QVPlayerView::setCurrentTime(float time)
{
    m_frameState->currentTime = time;
    if (m_lyricView && std::abs(m_lyricView->currentTime() - time) > kPlayerSubtitleRetimeStep)
        m_lyricView->setCurrentTime(time);
}

float QVPlayerView::builtInLyricScale() const
{
    return static_cast<float>(m_source->baseFrame().width() / m_source->originalSize().width());
}

void QVPlayerView::createBuiltInLyricView()
{
    if (m_builtInLyricView)
        return;
    m_builtInLyricView = LyricView::view();
    m_builtInLyricView->setFrame(QRectF(0, 0, width(), kSubtitleStripHeight));
    m_layerHost->rootView()->addSubview(m_builtInLyricView.get());
    m_lyricBottomConstr = -m_source->baseFrame().y();
    layoutBuiltInLyricView();
    m_builtInLyricView->useSystemFonts();
    m_builtInLyricView->setColor(Qt::white);
    m_builtInLyricView->setScale(builtInLyricScale());
    m_builtInLyricView->changeWidth(float(width()));
}

void QVPlayerView::updateSubtitle()
{
    if (!m_builtInLyricView)
        return;
    m_builtInLyricView->setScale(builtInLyricScale());
    const auto item = playerItem();
    const std::shared_ptr<ZTSubtitleASS> model = item ? item->subtitleModel() : nullptr;
    const auto style = model ? model->stylesInfo() : nullptr;
    if (!style)
        return;
    m_builtInLyricView->setStyleFont(style->font());
    m_builtInLyricView->setColor(style->primaryColour());
}

void QVPlayerView::layoutBuiltInLyricView()
{
    // The strip places itself at its superview's bottom whenever it shows an
    // item; the picture's bottom wins.
    m_builtInLyricView->setFrameOrigin(QPointF(0, -m_lyricBottomConstr));
}

void QVPlayerView::showBuiltInSubtitle(float position)
{
    const auto item = playerItem();
    const ZTSubtitleItemPtr subtitle = item ? item->fetchSubtitleAtFrameTime(position) : nullptr;
    if (subtitle) {
        createBuiltInLyricView();
        updateSubtitle();
    } else if (!m_builtInLyricView) {
        return;
    }
    m_builtInLyricView->setSubtitleItem(subtitle);
    layoutBuiltInLyricView();
}

void QVPlayerView::resizeSubtitles(const QSizeF& size)
{
    if (!m_lyricView)
        return;
    m_lyricView->setFrameSize(QSizeF(size.width(), kSubtitleStripHeight));
    m_lyricView->changeWidth(float(size.width()));
}

void QVPlayerView::resizeBuiltInLyricView(const QSizeF& size)
{
    if (!m_builtInLyricView)
        return;
    m_lyricBottomConstr = -m_source->baseFrame().y();
    m_builtInLyricView->setFrameSize(QSizeF(size.width(), kSubtitleStripHeight));
    layoutBuiltInLyricView();
    m_builtInLyricView->changeWidth(float(size.width()));
    updateSubtitle();
}

} // namespace engine
