#pragma once

#include "engine/decode/QVFrame.h"
#include "engine/model/QVSource.h"
#include "engine/model/ZTSubtitle.h"

#include "platform/foundation/Guarded.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class LayerViewHost;
}

namespace engine {

class GPUFilterManager;
class LyricView;
class QVFilterManager;
class QVPlayerItem;
class QVVitrelMovie;

// A self-contained player of one media file. The file becomes a source whose
// player item decodes and paces the frames; each video frame goes through the
// clip chain of the path in use (compute or OpenGL) into an output view that
// fills the player. Play state, progress and a first-frame picture reach the
// owner through callbacks. Subtitles show in two strips over the picture: one
// for the file's built-in tracks, one for a document read from a separate
// file (QVPlayerViewSubtitles.cpp).
//
// The output view lies at the bottom; above it a layer host holds the strips.
// The picture sits in the source's base frame: the file's natural size fitted
// into the player and centred, worked out again on every resize.
//
// Threads: made and called on the main thread. The player item calls the
// frame handler on its display thread: the OpenGL drawing runs there,
// synchronously on the processing queue; the subtitle strips, the progress
// callback, the compute drawing and every change of geometry run on the main
// thread. The owner's callbacks run on the main thread. The player owns its
// source (and with it the player item), its output view and its strips.
class QVPlayerView : public QWidget
{
    Q_OBJECT

public:
    using PlayStatusHandler = std::function<void(bool isPlaying)>;
    using PlayProcessHandler = std::function<void(bool finished, float time, float progress)>;
    using FirstFrameThumbnailImage = std::function<void(const QImage& image)>;

    // Strips are this high and as wide as the player.
    static constexpr double kSubtitleStripHeight = 75;

    // An empty player, 1024 x 768.
    explicit QVPlayerView(QWidget* parent = nullptr);
    // An 800 x 800 player showing the file.
    explicit QVPlayerView(const QString& filePath, QWidget* parent = nullptr);
    ~QVPlayerView() override;

    // --- The file ---

    QString filePath() const { return m_filePath; }
    // Installs a source made from the file (a null path keeps the source
    // installed), then hands the volume and speed to its player item: a new
    // player stays silent until the owner sets a volume.
    void setFilePath(const QString& filePath);
    const QVSourcePtr& source() const { return m_source; }
    // Stops and lets go of the previous source's item (whose stop reports
    // the old file as finished), clears the picture, and positions the new
    // source's item at 0, paused.
    void setSource(const QVSourcePtr& source);
    // The compute or OpenGL output view; none until a source is installed.
    QWidget* outputView() const { return m_outputView; }

    // --- Transport ---

    void play();
    void pause();
    void playAtTime(float time);
    bool isPlaying() const;
    // Seeks, paused, to `time` seconds of play: `duration` - time while
    // playing backwards, else time / `speed` of the file.
    void seekToTime(float time, bool isAccurate);
    // Bracket a scrub.
    void willSeek();
    void stopSeek();
    // Length of the file in seconds; 0 without an item.
    float duration() const;
    float speed() const { return m_speed; }
    // Pauses (with the status callback) when playing, then plays at the rate.
    void setSpeed(float speed);
    bool isRewind() const { return m_isRewind; }
    // Plays a video backwards or forwards again, paused; the same value
    // changes nothing.
    void setIsRewind(bool isRewind);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool isSupportSwitchChanncels() const;
    // 0 both channels, 1 left only, 2 right only.
    void switchChannels(std::int32_t channel);
    // Pauses, then leaves the parent widget.
    void removeFromSuperview();

    // --- What is shown ---

    // The position shown, seconds. Readable from any thread.
    float currentTime() const { return m_frameState->currentTime; }
    QVFramePtr currentFrame() const { return m_frameState->currentFrame.copy(); }
    // The player size the picture was placed for last.
    QSizeF initialSize() const { return m_initialSize; }

    // --- Callbacks (not called while unset) ---

    void setPlayStatusHandler(PlayStatusHandler handler) { m_playStatusHandler = std::move(handler); }
    void setPlayProcessHandler(PlayProcessHandler handler) { m_playProcessHandler = std::move(handler); }
    void setFirstFrameThumbnailImage(FirstFrameThumbnailImage handler)
    {
        m_firstFrameThumbnailImage = std::move(handler);
    }

    // The OpenGL path's scale of the picture: (1, 1), except for a YUV frame
    // turned a quarter (orientation 3 or 4), which is scaled by the base
    // frame's aspect against the player's (`viewSize` height / width).
    static QPointF scaleAspectForFrame(const QVFrame* frame, const QSizeF& baseFrameSize, const QSizeF& viewSize);
    // The OpenGL path's centre aspect: the base frame's offset in the player
    // as fractions of the player's size.
    static QPointF centerAspectForFrame(const QSizeF& baseFrameSize, const QSizeF& viewSize);

    // --- Subtitles ---

    // The item's built-in track names, then the external document's path.
    QStringList subtitleTracksAry() const;
    QString currentSubtitleTrack() const { return m_currentSubtitleTrack; }
    // Chooses a built-in track by name (the item decodes it) or the
    // external document by its path; shows the strip of that kind and hides
    // the other.
    void setCurrentSubtitleTrack(const QString& track);
    bool isHiddenBuiltInSubtitle() const { return m_isHiddenBuiltInSubtitle; }
    // Reads the document ("lrc", "lrcx", "srt", "ass", "ssa") and sets it,
    // or sets none when the file is of another kind.
    void setExternalSubtitleFromFilePath(const QString& path);
    void setExternalSubtitleFromFilePath(const QString& path, const QFont& font, const QFont& subFont,
                                         const QColor& color);
    const ZTSubtitlePtr& externalSubtitle() const { return m_externalSubtitle; }
    // Sets the document of the external strip, made on the first call.
    void setExternalSubtitle(const ZTSubtitlePtr& subtitle);
    // Styles of the external strip; values set before it exists are kept
    // but not applied to it later.
    QFont subtitlesFont() const { return m_subtitlesFont; }
    void setSubtitlesFont(const QFont& font);
    QFont subtitlesSubFont() const { return m_subtitlesSubFont; }
    void setSubtitlesSubFont(const QFont& font);
    QColor subtitlesColor() const { return m_subtitlesColor; }
    void setSubtitlesColor(const QColor& color);
    // Stores the time and re-times the external strip when it is more than
    // 0.15 s away from the strip's own time.
    void setCurrentTime(float time);
    // Makes the built-in strip when there is none: at the bottom of the
    // picture, white system fonts of 26 and 15 points scaled to the picture.
    void createBuiltInLyricView();
    // Gives the built-in strip the picture's scale and the current track's
    // style when that track is an ASS document.
    void updateSubtitle();
    // The strips; none until needed.
    LyricView* lyricView() const { return m_lyricView.get(); }
    LyricView* builtInLyricView() const { return m_builtInLyricView.get(); }
    // The built-in strip's lower edge sits this far below the player's
    // bottom (the negated bottom of the picture).
    double lyricBottomConstr() const { return m_lyricBottomConstr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the display thread reads and writes: shared with the item's
    // handlers, so that a frame in flight never reaches a player that went.
    struct FrameState
    {
        std::atomic<float> currentTime{0};
        platform::Guarded<QVFramePtr> currentFrame;
        // The player's size and the base frame, as the main thread set them
        // last, for the OpenGL drawing.
        struct Geometry
        {
            QSizeF viewSize;
            QRectF baseFrame;
        };
        platform::Guarded<Geometry> geometry;
        QPointer<QVPlayerView> view;
        std::shared_ptr<GPUFilterManager> gpuFilterManager;
        std::shared_ptr<QVVitrelMovie> gpuImageMovie;
    };

    std::shared_ptr<QVPlayerItem> playerItem() const;
    void makeOutputView();
    void clearOutputView();
    void installHandlers(const std::shared_ptr<QVPlayerItem>& item);
    // Places the picture for the player's size and notes that size.
    void placePicture(const QSizeF& size);
    void deliverFirstFrameThumbnail(const QVSourcePtr& source);
    void reportStatus();
    // The progress callback; `finished` only once until a position before
    // the end clears m_isFinishReported.
    void reportProgress(bool finished, float time, float progress);
    // Main-thread half of a video frame: subtitles, progress, compute drawing.
    void showFrame(const QVFramePtr& frame, float position);
    // The OpenGL drawing of a frame, from the display thread through the
    // processing queue; the view's new centre and scale aspects go to the
    // main thread.
    static void drawOpenGLFrame(const std::shared_ptr<FrameState>& state, const QVSourcePtr& source,
                                const QVFramePtr& frame, float position);
    void drawMetalFrame(const QVFramePtr& frame, const QSizeF& containerSize);
    // The OpenGL picture's place for the player's size, on a resize.
    void applyAspects(const QVFramePtr& frame);
    // Subtitle work of one frame at `position`.
    void showBuiltInSubtitle(float position);
    // Keeps the built-in strip's lower edge on the picture's.
    void layoutBuiltInLyricView();
    // The external strip follows the player's width; the built-in one, once
    // a frame was shown, the picture's place, width and scale.
    void resizeSubtitles(const QSizeF& size);
    void resizeBuiltInLyricView(const QSizeF& size);
    float builtInLyricScale() const;

    QString m_filePath;
    QVSourcePtr m_source;
    QPointer<QWidget> m_outputView;
    platform::LayerViewHost* m_layerHost = nullptr;
    std::unique_ptr<QVFilterManager> m_filterManager;
    std::shared_ptr<FrameState> m_frameState;
    float m_speed = 1;
    bool m_isRewind = false;
    float m_volume = 0;
    QSizeF m_initialSize;
    // The end was reported in this pass; a position before the end clears it.
    bool m_isFinishReported = false;
    PlayStatusHandler m_playStatusHandler;
    PlayProcessHandler m_playProcessHandler;
    FirstFrameThumbnailImage m_firstFrameThumbnailImage;

    std::unique_ptr<LyricView> m_lyricView;
    std::unique_ptr<LyricView> m_builtInLyricView;
    double m_lyricBottomConstr = 0;
    ZTSubtitlePtr m_externalSubtitle;
    QString m_currentSubtitleTrack;
    bool m_isHiddenBuiltInSubtitle = false;
    QFont m_subtitlesFont;
    QFont m_subtitlesSubFont;
    QColor m_subtitlesColor;
};

} // namespace engine
