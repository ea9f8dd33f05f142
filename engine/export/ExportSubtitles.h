#pragma once

#include "engine/model/QVSource.h"
#include "platform/foundation/Error.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace engine {

class ExportFrameComposer;
class ExportLoop;
class FFMpegCommand;
class QVASSGenerater;
class QVProject;
class ZTSubtitleItem;
struct ExportSettings;

// The subtitles of an export. Outputs named "*.mkv" get them as ASS tracks,
// muxed with the finished movie; all others have them burnt into the
// picture: the project's own subtitle, or else the embedded lines of the
// topmost clip that shows one. Everything runs on the export queue.
class ExportSubtitles : public std::enable_shared_from_this<ExportSubtitles>
{
public:
    // Makes one track generator per embedded subtitle track of the project's
    // clips (none when the project has a subtitle of its own).
    explicit ExportSubtitles(std::shared_ptr<const ExportSettings> settings);
    ~ExportSubtitles();

    // True when the path's extension is exactly "mkv": only such outputs get
    // subtitles as tracks; all others have them burnt in.
    static bool isSupportAssSubtitleWithFile(const QString& path);
    // True when an export of the project to `outputPath` writes its movie
    // first and adds subtitle tracks to it (a movie to "mkv" with subtitles).
    static bool addsSubtitleTracks(const QVProject& project, const QString& outputPath, bool onlyAudio, bool gif);

    // Track pass, per drawn video clip, `time` seconds after the clip's start
    // on the timeline: collects the lines of the clip's embedded tracks up at
    // that media time (without a project subtitle only).
    void drawSubtitleAccordingToTime(float time, const QVSourcePtr& source);
    // Per picture, after the track pass: burns the line showing at `time`
    // (seconds from the range's start) in through the composer, or adds the
    // clips' new lines to the track files.
    void generateSubtitleWithBaseScale(QSizeF baseScale, float time, ExportFrameComposer& composer);
    // The end of a finished movie export, delivered through the loop. Without
    // tracks to add it delivers the written movie. Otherwise it writes the
    // track files (the project subtitle's lines inside the range among them)
    // and muxes them with the movie into a file beside the output, on the
    // loop's queue, reporting 0.8 x the mux's progress, and delivers that.
    // When the mux fails the movie without subtitle tracks still replaces the
    // output, and the export completes with NO and the command runner's
    // error, so the caller both has the movie and learns why its subtitles
    // are missing.
    void addSubtilteWithScale(QSizeF baseScale, ExportLoop& loop);

    // One ASS event line, "\r\n" included: the item's times less
    // `startPoint`, its length divided by `speed`, an open end at the end of
    // the exported range; a start before 0 becomes 0, and a line that ends
    // by then gives an empty text.
    QString subtitleStreamWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QFont& subFont,
                                   float startPoint, float speed) const;
    // The project subtitle's lines inside the export range, timed from its
    // start, in a generator of its look at `scale`; not yet written.
    std::shared_ptr<QVASSGenerater> projectSubtitleTrack(float scale) const;
    // The track files of the embedded subtitles, in track order.
    const std::vector<std::shared_ptr<QVASSGenerater>>& generators() const { return m_assGeneralAry; }

    static QString timeStringFromTime(float seconds);
    // Where a subtitle strip goes in the picture, in pixels with the origin
    // at the bottom left: alignment 0 at the top, 1 in the middle, any other
    // value at the bottom; always the full strip, from x = 0.
    static QRectF subtitleFrameInPicture(QSizeF stripSize, QSizeF pictureSize, int alignmentType);
    // The strip showing the item, `width` pixels wide: `font` at its point
    // size times `scale`, the second line in the same face at 0.65 of that.
    // Drawn on the calling thread.
    static QImage subtitleStripImage(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color,
                                     const QFont& font, float scale, double width);

private:
    bool writesSubtitleTracks() const;
    // In the project subtitle's look at the export's scale, or white
    // "ArialMT" 30 at the bottom.
    void drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, float scale, ExportFrameComposer& composer);
    // `font` is in project points; the strip draws it at `scale`.
    void drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color, const QFont& font,
                              int alignmentType, float scale, ExportFrameComposer& composer);
    void muxSubtitleTracks(const std::shared_ptr<ExportLoop>& loop);
    void finishSubtitleMux(ExportLoop& loop, const QString& muxedFile, const std::optional<platform::Error>& error);

    std::shared_ptr<const ExportSettings> m_settings;
    std::vector<std::shared_ptr<QVASSGenerater>> m_assGeneralAry;
    QList<std::shared_ptr<ZTSubtitleItem>> m_externalSubtitleContents;
    bool m_hasExternalSubtitleContents = false;
    std::shared_ptr<ZTSubtitleItem> m_lastSubtitle;
    std::shared_ptr<FFMpegCommand> m_ffmpegCommand;
    // Embedded items already written into a subtitle file, by source: each
    // goes in once, however many pictures show it.
    std::set<std::pair<const QVSource*, const ZTSubtitleItem*>> m_collectedSubtitles;
    // The embedded lines found for the picture being made, with their clip
    // and track. Used and emptied by generateSubtitleWithBaseScale.
    struct PictureSubtitle
    {
        QVSourcePtr source;
        std::shared_ptr<ZTSubtitleItem> item;
        std::size_t track = 0;
    };
    std::vector<PictureSubtitle> m_pictureSubtitles;
    // The last strip drawn and what it was drawn from: a line shows for
    // many pictures, and is laid out once.
    std::shared_ptr<ZTSubtitleItem> m_stripItem;
    QString m_stripLook;
    QImage m_stripImage;
};

} // namespace engine
