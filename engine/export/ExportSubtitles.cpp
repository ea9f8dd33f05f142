#include "engine/export/ExportSubtitles.h"

#include "engine/annotation/LyricView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/ExportFrameComposer.h"
#include "engine/export/ExportLoop.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/FFMpegCommand.h"
#include "engine/model/FontFaces.h"
#include "engine/model/QVASSGenerater.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/model/ZTSubtitle.h"
#include "engine/model/ZTSubtitleItem.h"
#include "engine/model/ZTSubtitleItemASS.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcExport)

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

// A copy of the item's lines with its times moved back by `shift` seconds
// (an open end stays open); the item itself belongs to its document and
// stays as it is.
std::shared_ptr<ZTSubtitleItem> shiftedItem(const ZTSubtitleItem& item, double shift)
{
    auto copy = std::make_shared<ZTSubtitleItem>();
    copy->takeTimingAndText(item);
    copy->setStart(item.start() - shift);
    if (!item.hasOpenEnd())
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

// The most subtitle tracks any video clip of the project carries.
int embeddedSubtitleTrackCount(const QVProject& project)
{
    int count = 0;
    for (const QVSourcePtr& source : project.assetClips()) {
        if (!source || source->sourceType() != QVSource::VideoSource || !source->hasPlayerItem())
            continue;
        if (const SourcePlayerItemPtr item = source->playerItem())
            count = std::max(count, int(item->subtitleTracks().size()));
    }
    return count;
}

} // namespace export_subtitles

ExportSubtitles::ExportSubtitles(std::shared_ptr<const ExportSettings> settings)
    : m_settings(std::move(settings))
{
    const QVProject* project = m_settings->project.get();
    const int generators = !project || project->subtitle() ? 0 : export_subtitles::embeddedSubtitleTrackCount(*project);
    for (int index = 1; index <= generators; ++index) {
        auto generator = std::make_shared<QVASSGenerater>();
        generator->setLanguage(QString::asprintf("lang.%d", index));
        m_assGeneralAry.push_back(std::move(generator));
    }
}

ExportSubtitles::~ExportSubtitles() = default;

bool ExportSubtitles::isSupportAssSubtitleWithFile(const QString& path)
{
    return QFileInfo(path).suffix() == QLatin1String("mkv");
}

bool ExportSubtitles::addsSubtitleTracks(const QVProject& project, const QString& outputPath, bool onlyAudio,
                                         bool gif)
{
    return !onlyAudio && !gif && isSupportAssSubtitleWithFile(outputPath) &&
           (project.subtitle() || export_subtitles::embeddedSubtitleTrackCount(project) > 0);
}

bool ExportSubtitles::writesSubtitleTracks() const
{
    return isSupportAssSubtitleWithFile(m_settings->outputPath);
}

QString ExportSubtitles::timeStringFromTime(float seconds)
{
    const int hours = int(std::trunc(seconds / 3600.0f));
    const int minutes = (int(std::trunc(seconds)) % 3600) / 60;
    const double rest = double(seconds) - 3600.0 * hours - 60.0 * minutes;
    return QString::asprintf("%d:%02d:%0.2f", hours, minutes, rest);
}

QRectF ExportSubtitles::subtitleFrameInPicture(QSizeF stripSize, QSizeF pictureSize, int alignmentType)
{
    const double free = pictureSize.height() - stripSize.height();
    double y = 0;
    if (alignmentType == LyricView::Top)
        y = free;
    else if (alignmentType == LyricView::Middle)
        y = free / 2;
    return {QPointF(0, y), stripSize};
}

QImage ExportSubtitles::subtitleStripImage(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color,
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

void ExportSubtitles::generateSubtitleWithBaseScale(QSizeF baseScale, float time, ExportFrameComposer& composer)
{
    const float scale = float(std::min(baseScale.width(), baseScale.height()));
    const bool asTracks = writesSubtitleTracks();

    if (const auto& subtitle = m_settings->project ? m_settings->project->subtitle() : nullptr) {
        // The project's own subtitle becomes one whole track at the end.
        if (asTracks)
            return;
        if (!m_hasExternalSubtitleContents) {
            if (const auto model = subtitle->model())
                m_externalSubtitleContents = model->items();
            m_hasExternalSubtitleContents = true;
        }
        const double t = m_settings->rangeStart + double(time);
        // A line stays up for many pictures: the last one drawn is tried first.
        if (!m_lastSubtitle || !export_subtitles::covers(*m_lastSubtitle, t)) {
            const auto found =
                std::find_if(m_externalSubtitleContents.cbegin(), m_externalSubtitleContents.cend(),
                             [t](const auto& item) { return item && export_subtitles::covers(*item, t); });
            if (found == m_externalSubtitleContents.cend())
                return;
            m_lastSubtitle = *found;
        }
        drawSubtitleWithInfo(m_lastSubtitle, scale, composer);
        return;
    }

    std::vector<PictureSubtitle> found;
    found.swap(m_pictureSubtitles);
    if (!asTracks) {
        // One clip's line at a time, the one highest in the track order, as
        // lines of several clips would be drawn over each other.
        for (const PictureSubtitle& entry : found) {
            if (entry.source == found.back().source)
                drawSubtitleWithInfo(entry.item, scale, composer);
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
            subtitleStreamWithInfo(export_subtitles::shiftedItem(*entry.item, m_settings->rangeStart), subFont,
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

void ExportSubtitles::drawSubtitleAccordingToTime(float time, const QVSourcePtr& source)
{
    if (!source || m_settings->onlyAudio || (m_settings->project && m_settings->project->subtitle()))
        return;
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
        if (auto item = export_subtitles::itemOfTrackAt(decoded, track, mediaTime))
            m_pictureSubtitles.push_back({source, std::move(item), 0});
        return;
    }
    const QStringList tracks = player->subtitleTracks();
    for (qsizetype index = 0; index < tracks.size(); ++index) {
        auto item = export_subtitles::itemOfTrackAt(decoded, tracks.at(index), mediaTime);
        if (item && m_collectedSubtitles.insert({source.get(), item.get()}).second)
            m_pictureSubtitles.push_back({source, std::move(item), std::size_t(index)});
    }
}

void ExportSubtitles::drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, float scale,
                                           ExportFrameComposer& composer)
{
    const auto& subtitle = m_settings->project ? m_settings->project->subtitle() : nullptr;
    if (!subtitle) {
        drawSubtitleWithInfo(item, Qt::white, export_subtitles::plainSubtitleFont(), LyricView::Bottom, 1.0f, composer);
        return;
    }
    QColor color = subtitle->color().isValid() ? subtitle->color() : QColor(Qt::white);
    color.setAlphaF(std::clamp(subtitle->alpha(), 0.0f, 1.0f));
    // The strip scales the font once, to the export's size.
    const QFont font = subtitle->font().value_or(export_subtitles::plainSubtitleFont());
    drawSubtitleWithInfo(item, color, font, subtitle->alignmentType(), scale, composer);
}

void ExportSubtitles::drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QColor& color,
                                           const QFont& font, int alignmentType, float scale,
                                           ExportFrameComposer& composer)
{
    const QSizeF exportSize = m_settings->exportSize;
    if (!item || !(exportSize.width() >= 1))
        return;
    const QString look = QStringLiteral("%1 %2 %3 %4")
                             .arg(color.name(QColor::HexArgb), font.toString(),
                                  QString::number(double(scale)), QString::number(exportSize.width()));
    if (item != m_stripItem || look != m_stripLook) {
        m_stripImage = subtitleStripImage(item, color, font, scale, exportSize.width());
        m_stripItem = item;
        m_stripLook = look;
    }
    const QImage& strip = m_stripImage;
    if (strip.isNull())
        return;
    composer.drawSubtitleStrip(strip, subtitleFrameInPicture(strip.size(), exportSize, alignmentType));
}

QString ExportSubtitles::subtitleStreamWithInfo(const std::shared_ptr<ZTSubtitleItem>& item, const QFont& subFont,
                                         float startPoint, float speed) const
{
    if (!item)
        return {};
    const double shiftedStart = item->start() - double(startPoint);
    // A line without an end of its own (a lyric's last) lasts to the end of
    // the movie.
    const double end = item->hasOpenEnd()
                           ? ZTSubtitleItem::closedEnd(shiftedStart, m_settings->rangeDuration)
                           : shiftedStart + (item->end() - item->start()) / double(speed > 0 ? speed : 1.0f);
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

void ExportSubtitles::addSubtilteWithScale(QSizeF baseScale, ExportLoop& loop)
{
    if (!writesSubtitleTracks()) {
        loop.deliverFinishedExport(m_settings->videoPath, std::nullopt);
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

    if (m_settings->project && m_settings->project->subtitle()) {
        auto generator = projectSubtitleTrack(float(std::min(baseScale.width(), baseScale.height())));
        platform::Error error;
        if (generator->end(&error))
            m_assGeneralAry.push_back(std::move(generator));
        else
            qCWarning(lcExport).noquote() << "export leaves out the project subtitle:" << error.message();
    }

    if (m_assGeneralAry.empty()) {
        loop.deliverFinishedExport(m_settings->videoPath, std::nullopt);
        return;
    }
    const std::shared_ptr<platform::DispatchQueue> queue = loop.exportQueue();
    if (!queue || queue->isCurrent()) {
        muxSubtitleTracks(loop.shared_from_this());
        return;
    }
    queue->async([self = shared_from_this(), owner = loop.shared_from_this()] { self->muxSubtitleTracks(owner); });
}

std::shared_ptr<QVASSGenerater> ExportSubtitles::projectSubtitleTrack(float scale) const
{
    const QVProjectSubtitle& subtitle = *m_settings->project->subtitle();
    // The look is taken at the export's scale without writing it back into
    // the project, which belongs to the main thread.
    const QFont font = subtitle.font().value_or(export_subtitles::plainSubtitleFont());
    auto generator = std::make_shared<QVASSGenerater>(font, subtitle.color(), scale);
    const QFont subFont =
        export_subtitles::fontAtSize(font, fontSize(font) * scale * export_subtitles::kSecondLineFactor);
    const double rangeEnd = m_settings->rangeStart + m_settings->rangeDuration;
    const auto model = subtitle.model();
    for (const auto& item : model ? model->items() : QList<ZTSubtitleItemPtr>()) {
        if (!item || item->start() < m_settings->rangeStart || item->start() > rangeEnd)
            continue;
        const QString line =
            subtitleStreamWithInfo(export_subtitles::shiftedItem(*item, m_settings->rangeStart), subFont, 0, 1);
        if (!line.isEmpty())
            generator->addSubtitle(line);
    }
    return generator;
}

void ExportSubtitles::muxSubtitleTracks(const std::shared_ptr<ExportLoop>& loop)
{
    if (loop->isCancel()) {
        finishSubtitleMux(*loop, {}, std::nullopt);
        return;
    }
    const QString& movie = m_settings->videoPath;
    const QString& output = m_settings->outputPath;
    // Beside the output, so that moving it into place is a rename.
    QString muxed = ExportLoop::partialPathFor(output);
    if (muxed == movie) {
        const QFileInfo info(output);
        muxed = info.dir().filePath(QStringLiteral(".%1.subtitles.%2").arg(info.completeBaseName(), info.suffix()));
    }
    QFile::remove(muxed);

    auto command = FFMpegCommand::create();
    m_ffmpegCommand = command;
    const std::weak_ptr<ExportLoop> weakLoop = loop;
    // The runner reports on the main queue.
    const auto progress = [weakLoop](float fraction) {
        if (const auto owner = weakLoop.lock())
            owner->reportProgress(std::min(fraction * export_subtitles::kMuxProgressShare, 1.0f));
    };
    // Holds the export until its one completion has gone out. The runner
    // answers on the main queue; the files are dealt with back on the
    // export's queue, as a copy of the movie can take a while.
    const auto done = [self = shared_from_this(), loop, muxed](const std::optional<platform::Error>& error) {
        const std::shared_ptr<platform::DispatchQueue> queue = loop->exportQueue();
        if (!queue) {
            self->finishSubtitleMux(*loop, muxed, error);
            return;
        }
        queue->async([self, loop, muxed, error] { self->finishSubtitleMux(*loop, muxed, error); });
    };
    command->addSubtitlesWithInputPath(movie, m_assGeneralAry, muxed, progress, done);
}

void ExportSubtitles::finishSubtitleMux(ExportLoop& loop, const QString& muxedFile,
                                        const std::optional<platform::Error>& error)
{
    // The subtitle files go with their generators.
    m_assGeneralAry.clear();
    m_ffmpegCommand.reset();
    const QString& movie = m_settings->videoPath;

    if (loop.isCancel()) {
        // The cancel has answered already; nothing of the export stays.
        if (!muxedFile.isEmpty())
            QFile::remove(muxedFile);
        QFile::remove(movie);
        return;
    }
    if (!error) {
        QFile::remove(movie);
        loop.deliverFinishedExport(muxedFile, std::nullopt);
        return;
    }

    // The picture and sound are fine: the user gets the movie without its
    // subtitle tracks at the output, and the runner's error says why they
    // are missing. The old output is replaced only by a complete copy.
    qCWarning(lcExport).noquote() << "subtitle tracks could not be added:" << error->message();
    if (!muxedFile.isEmpty())
        QFile::remove(muxedFile);
    if (const auto copyError = platform::copyFileReplacing(movie, m_settings->outputPath))
        qCWarning(lcExport).noquote()
            << "the movie without subtitles could not be kept either:" << copyError->message();
    // Removes the movie written for the mux and reports the error.
    loop.deliverFinishedExport(movie, error);
}

} // namespace engine
