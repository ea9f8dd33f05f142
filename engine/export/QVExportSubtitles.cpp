#include "engine/export/QVExport.h"

#include "engine/annotation/LyricView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/FFMpegCommand.h"
#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVCanvas.h"
#include "engine/model/FontFaces.h"
#include "engine/model/QVASSGenerater.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/ZTSubtitleItemASS.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace engine {

namespace export_subtitles {

// The strip every subtitle is drawn in is as wide as the picture and this tall.
constexpr double kStripHeight = 120;
constexpr double kSecondLineFactor = 0.65;
// The look of embedded subtitles, which carry no style the export could use.
constexpr double kPlainFontSize = 30;
constexpr double kPlainSecondLineSize = 20;
// The mux's own fraction reaches the progress handler scaled by this.
constexpr float kMuxProgressShare = 0.8f;

QFont plainSubtitleFont()
{
    // Looked up once: it is asked for at every picture that shows a line.
    static const QFont font = fontWithFamily(QStringLiteral("ArialMT"), kPlainFontSize);
    return font;
}

QFont fontAtSize(const QFont& font, double pointSize)
{
    QFont sized = font;
    if (pointSize > 0 && std::isfinite(pointSize))
        sized.setPointSizeF(pointSize);
    return sized;
}

bool covers(const ZTSubtitleItem& item, double time)
{
    return item.start() <= time && time <= item.end();
}

// A copy of the item's lines with its times moved back by `shift` seconds;
// the item itself belongs to its document and stays as it is.
std::shared_ptr<ZTSubtitleItem> shiftedItem(const ZTSubtitleItem& item, double shift)
{
    auto copy = std::make_shared<ZTSubtitleItem>();
    copy->takeTimingAndText(item);
    copy->setStart(item.start() - shift);
    copy->setEnd(item.end() - shift);
    return copy;
}

// The media time a clip shows `localTime` seconds after its start on the
// timeline: embedded subtitles are timed in the file.
double mediaTimeOfSource(QVSource& source, double localTime)
{
    if (auto* video = dynamic_cast<QVVideoSource*>(&source))
        return video->videoTimeForPlayTime(float(localTime));
    return source.trimLocation() + localTime * source.parameter()->speed();
}

// The first item of the track that is up at `time`.
ZTSubtitleItemPtr itemOfTrackAt(const QList<ZTSubtitleItemPtr>& items, const QString& track, double time)
{
    if (track.isEmpty())
        return nullptr;
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const ZTSubtitleItemPtr& item) {
        return item && item->track() == track && covers(*item, time);
    });
    return found == items.cend() ? nullptr : *found;
}

std::shared_ptr<QVPlayerItem> subtitlePlayerItem(QVSource& source)
{
    // The item is made on the main thread with the source; export never
    // makes one here.
    if (!source.hasPlayerItem())
        return nullptr;
    return std::dynamic_pointer_cast<QVPlayerItem>(source.playerItem());
}

} // namespace export_subtitles

bool QVExport::writesSubtitleTracks() const
{
    return isSupportAssSubtitleWithFile(m_outputPath);
}

QRectF QVExport::subtitleFrameInPicture(QSizeF stripSize, QSizeF pictureSize, int alignmentType)
{
    const double free = pictureSize.height() - stripSize.height();
    double y = 0;
    if (alignmentType == LyricView::Top)
        y = free;
    else if (alignmentType == LyricView::Middle)
        y = free / 2;
    return {QPointF(0, y), stripSize};
}

QImage QVExport::subtitleStripImage(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color,
                                    const QFont& font, float scale, double width)
{
    // A strip of our own, made, filled and drawn on this thread and shown in
    // no window, so no step waits for the main thread.
    const std::unique_ptr<LyricView> strip = LyricView::view();
    strip->setFrame(QRectF(0, 0, width, export_subtitles::kStripHeight));
    strip->changeWidth(float(width));
    strip->setColor(color);
    strip->setScale(scale);
    strip->setFont(font);
    strip->setSubFont(
        export_subtitles::fontAtSize(font, fontSize(font) * export_subtitles::kSecondLineFactor));
    strip->showSubtitleItemNow(item);
    return strip->screenShotImage();
}

void QVExport::generateSubtitleWithBaseScale(QSizeF baseScale, float time)
{
    const float scale = float(std::min(baseScale.width(), baseScale.height()));
    const bool asTracks = writesSubtitleTracks();

    if (const auto& subtitle = m_project ? m_project->subtitle() : nullptr) {
        // The project's own subtitle becomes one whole track at the end.
        if (asTracks)
            return;
        if (!m_hasExternalSubtitleContents) {
            if (const auto model = subtitle->model())
                m_externalSubtitleContents = model->items();
            m_hasExternalSubtitleContents = true;
        }
        const double t = m_exportRangeStart + double(time);
        // A line stays up for many pictures: the last one drawn is tried first.
        if (!m_lastSubtitle || !export_subtitles::covers(*m_lastSubtitle, t)) {
            const auto found =
                std::find_if(m_externalSubtitleContents.cbegin(), m_externalSubtitleContents.cend(),
                             [t](const auto& item) { return item && export_subtitles::covers(*item, t); });
            if (found == m_externalSubtitleContents.cend())
                return;
            m_lastSubtitle = *found;
        }
        drawSubtitleWithInfo(m_lastSubtitle, scale);
        return;
    }

    std::vector<PictureSubtitle> found;
    found.swap(m_pictureSubtitles);
    if (!asTracks) {
        // One clip's line at a time, the one highest in the track order, as
        // lines of several clips would be drawn over each other.
        for (const PictureSubtitle& entry : found) {
            if (entry.source == found.back().source)
                drawSubtitleWithInfo(entry.item, scale);
        }
        return;
    }
    for (const PictureSubtitle& entry : found) {
        QFont subFont = systemFont(export_subtitles::kPlainSecondLineSize);
        if (const auto* ass = dynamic_cast<const ZTSubtitleItemASS*>(entry.item.get());
            ass && ass->subTextFont())
            subFont = *ass->subTextFont();
        // The line shows (its media time less the in-point) after the
        // clip's start on the timeline.
        const double startPoint = entry.source->trimLocation() - entry.source->startTime();
        const float speed = float(entry.source->parameter()->speed());
        const QString line =
            subtitleStreamWithInfo(export_subtitles::shiftedItem(*entry.item, m_exportRangeStart), subFont,
                                   float(startPoint), speed);
        if (line.isEmpty())
            continue;
        while (m_assGeneralAry.size() <= entry.track) {
            auto generator = std::make_shared<QVASSGenerater>();
            generator->setLanguage(QStringLiteral("lang%1").arg(m_assGeneralAry.size() + 1));
            m_assGeneralAry.push_back(std::move(generator));
        }
        // Each line goes to the file of the track it came from.
        m_assGeneralAry[entry.track]->addSubtitle(line);
    }
}

void QVExport::drawSubtitleAccordingToTime(float time, const QVSourcePtr& source)
{
    if (!source || m_isOnlyAudio || (m_project && m_project->subtitle()))
        return;
    m_subtitleSource = source;
    const std::shared_ptr<QVPlayerItem> player = export_subtitles::subtitlePlayerItem(*source);
    if (!player)
        return;
    const double mediaTime = export_subtitles::mediaTimeOfSource(*source, time);

    // Looked up by the picture's own media time rather than the player's
    // clock, which does not move while export reads through another decoder.
    const QList<ZTSubtitleItemPtr> decoded = player->allSubtitles();
    if (!writesSubtitleTracks()) {
        QString track = player->currentSubtitleTrack();
        if (const auto* video = dynamic_cast<const QVVideoSource*>(source.get()); video && track.isEmpty())
            track = video->subtitleTrack();
        if (auto item = export_subtitles::itemOfTrackAt(decoded, track, mediaTime)) {
            m_sourceSubtitles.append(item);
            m_pictureSubtitles.push_back({source, std::move(item), 0});
        }
        return;
    }
    const QStringList tracks = player->subtitleTracks();
    for (qsizetype index = 0; index < tracks.size(); ++index) {
        auto item = export_subtitles::itemOfTrackAt(decoded, tracks.at(index), mediaTime);
        if (item && m_collectedSubtitles.insert({source.get(), item.get()}).second) {
            m_sourceSubtitles.append(item);
            m_pictureSubtitles.push_back({source, std::move(item), std::size_t(index)});
        }
    }
}

void QVExport::drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, float scale)
{
    const auto& subtitle = m_project ? m_project->subtitle() : nullptr;
    if (!subtitle) {
        drawSubtitleWithInfo(item, Qt::white, export_subtitles::plainSubtitleFont(), LyricView::Bottom, 1.0f);
        return;
    }
    QColor color = subtitle->color().isValid() ? subtitle->color() : QColor(Qt::white);
    color.setAlphaF(std::clamp(subtitle->alpha(), 0.0f, 1.0f));
    // The strip scales the font once, to the export's size.
    const QFont font = subtitle->font().value_or(export_subtitles::plainSubtitleFont());
    drawSubtitleWithInfo(item, color, font, subtitle->alignmentType(), scale);
}

void QVExport::drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color,
                                    const QFont& font, int alignmentType, float scale)
{
    if (!item || !(m_exportSize.width() >= 1))
        return;
    const QString look = QStringLiteral("%1 %2 %3 %4")
                             .arg(color.name(QColor::HexArgb), font.toString(),
                                  QString::number(double(scale)), QString::number(m_exportSize.width()));
    if (item != m_stripItem || look != m_stripLook) {
        m_stripImage = subtitleStripImage(item, color, font, scale, m_exportSize.width());
        m_stripItem = item;
        m_stripLook = look;
    }
    const QImage& strip = m_stripImage;
    if (strip.isNull())
        return;
    const QRectF frame = subtitleFrameInPicture(strip.size(), m_exportSize, alignmentType);
    if (m_canvas) {
        if (const auto texture = engine::texture(strip))
            m_canvas->drawWithTexture(texture, QPointF(0, 0), frame, 0, 1, 0, false);
        return;
    }
    if (m_annotationContext.isNull())
        return;
    QPainter painter(&m_annotationContext);
    // The context's rows run top-down; the frame is measured from the bottom.
    const QRectF target(frame.x(), m_annotationContext.height() - frame.y() - frame.height(), frame.width(),
                        frame.height());
    painter.drawImage(target, strip);
}

QString QVExport::subtitleStreamWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QFont& subFont,
                                         float startPoint, float speed) const
{
    if (!item)
        return {};
    const double shiftedStart = item->start() - double(startPoint);
    const double end = shiftedStart + (item->end() - item->start()) / double(speed > 0 ? speed : 1.0f);
    // A line over before the movie starts has no place in it; one that
    // began before starts with the movie (ASS has no negative times).
    if (!(end > 0))
        return {};
    const double start = std::max(0.0, shiftedStart);
    // A raw line break would end the event line early; ASS writes it as \N.
    const auto assText = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\\N"))
            .replace(QLatin1Char('\n'), QStringLiteral("\\N"));
    };
    QString line =
        QStringLiteral("Dialogue: 0,%1,%2,*Default,NTP,0,0,0,,%3")
            .arg(timeStringFromTime(float(start)), timeStringFromTime(float(end)), assText(item->text()));
    if (!item->subText().isEmpty())
        line += QStringLiteral("\\N{\\fn%1}{\\fs%2}%3")
                    .arg(subFont.family(), QString::number(int(fontSize(subFont))), assText(item->subText()));
    return line + QStringLiteral("\r\n");
}

void QVExport::addSubtilteWithScale(QSizeF baseScale)
{
    if (!writesSubtitleTracks()) {
        deliverFinishedExport(m_videoPath, std::nullopt);
        return;
    }

    for (auto it = m_assGeneralAry.begin(); it != m_assGeneralAry.end();) {
        platform::Error error;
        if (*it && (*it)->end(&error)) {
            ++it;
            continue;
        }
        // A track that cannot be written is left out; the others still go in.
        qCWarning(lcExport).noquote() << "export leaves out a subtitle track:" << error.message();
        it = m_assGeneralAry.erase(it);
    }

    if (m_project && m_project->subtitle()) {
        auto generator = projectSubtitleTrack(float(std::min(baseScale.width(), baseScale.height())));
        platform::Error error;
        if (generator->end(&error))
            m_assGeneralAry.push_back(std::move(generator));
        else
            qCWarning(lcExport).noquote() << "export leaves out the project subtitle:" << error.message();
    }

    if (m_assGeneralAry.empty()) {
        deliverFinishedExport(m_videoPath, std::nullopt);
        return;
    }
    if (!m_exportQueue || m_exportQueue->isCurrent()) {
        muxSubtitleTracks();
        return;
    }
    m_exportQueue->async([self = shared_from_this()] { self->muxSubtitleTracks(); });
}

std::shared_ptr<QVASSGenerater> QVExport::projectSubtitleTrack(float scale) const
{
    const QVProjectSubtitle& subtitle = *m_project->subtitle();
    // The look is taken at the export's scale without writing it back into
    // the project, which belongs to the main thread.
    const QFont font = subtitle.font().value_or(export_subtitles::plainSubtitleFont());
    auto generator = std::make_shared<QVASSGenerater>(font, subtitle.color(), scale);
    const QFont subFont =
        export_subtitles::fontAtSize(font, fontSize(font) * scale * export_subtitles::kSecondLineFactor);
    const double rangeEnd = m_exportRangeStart + m_exportRangeDuration;
    const auto model = subtitle.model();
    for (const auto& item : model ? model->items() : QList<ZTSubtitleItemPtr>()) {
        if (!item || item->start() < m_exportRangeStart || item->start() > rangeEnd)
            continue;
        const QString line =
            subtitleStreamWithInfo(export_subtitles::shiftedItem(*item, m_exportRangeStart), subFont, 0, 1);
        if (!line.isEmpty())
            generator->addSubtitle(line);
    }
    return generator;
}

void QVExport::muxSubtitleTracks()
{
    if (m_isCancel) {
        finishSubtitleMux({}, std::nullopt);
        return;
    }
    // Beside the output, so that moving it into place is a rename.
    QString muxed = partialPathFor(m_outputPath);
    if (muxed == m_videoPath) {
        const QFileInfo info(m_outputPath);
        muxed = info.dir().filePath(
            QStringLiteral(".%1.subtitles.%2").arg(info.completeBaseName(), info.suffix()));
    }
    QFile::remove(muxed);

    auto command = FFMpegCommand::create();
    m_ffmpegCommand = command;
    const std::weak_ptr<QVExport> weak = weak_from_this();
    // The runner reports on the main queue.
    const auto progress = [weak](float fraction) {
        const auto self = weak.lock();
        if (!self || self->m_isCancel || !self->m_progressHandler)
            return;
        const float p = std::min(fraction * export_subtitles::kMuxProgressShare, 1.0f);
        self->m_progressHandler(p, self->remainingTimeWithProgress(p));
    };
    // Holds the exporter until its one completion has gone out. The runner
    // answers on the main queue; the files are dealt with back on the
    // export's queue, as a copy of the movie can take a while.
    const auto done = [self = shared_from_this(), muxed](const std::optional<platform::Error>& error) {
        if (!self->m_exportQueue) {
            self->finishSubtitleMux(muxed, error);
            return;
        }
        self->m_exportQueue->async([self, muxed, error] { self->finishSubtitleMux(muxed, error); });
    };
    command->addSubtitlesWithInputPath(m_videoPath, m_assGeneralAry, muxed, progress, done);
}

void QVExport::finishSubtitleMux(const QString& muxedFile, const std::optional<platform::Error>& error)
{
    // The subtitle files go with their generators.
    m_assGeneralAry.clear();
    m_ffmpegCommand.reset();

    if (m_isCancel) {
        // cancel() has answered already; nothing of the export stays.
        if (!muxedFile.isEmpty())
            QFile::remove(muxedFile);
        QFile::remove(m_videoPath);
        return;
    }
    if (!error) {
        QFile::remove(m_videoPath);
        deliverFinishedExport(muxedFile, std::nullopt);
        return;
    }

    // The picture and sound are fine: the user gets the movie without its
    // subtitle tracks at the output, and the runner's error says why they
    // are missing. The old output is replaced only by a complete copy.
    qCWarning(lcExport).noquote() << "subtitle tracks could not be added:" << error->message();
    if (!muxedFile.isEmpty())
        QFile::remove(muxedFile);
    if (const auto copyError = platform::copyFileReplacing(m_videoPath, m_outputPath))
        qCWarning(lcExport).noquote()
            << "the movie without subtitles could not be kept either:" << copyError->message();
    // Removes the movie written for the mux and reports the error.
    deliverFinishedExport(m_videoPath, error);
}

} // namespace engine
