#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/AudioByteControl.h"
#include "engine/decode/QVAVFrameConvert.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/VideoDecode.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/foundation/Dispatch.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// One export sound call gathers at most this many decoded records; export
// asks for short spans and calls again.
constexpr size_t kMostExportSoundRecords = 100;

// The file time a decoded sound record starts at: pieces cut from the
// decoder's slowed sound carry it in `time`; every other record leaves that
// 0 and starts at `displayTime` on the file's clock.
float soundRecordFileTime(const AVFrameData& record)
{
    return record.time > 0 ? record.time : record.displayTime;
}

// Subtitle times are compared in single precision, as the clock runs.
bool subtitleCovers(const ZTSubtitleItem& item, float time)
{
    return float(item.start()) <= time && time <= float(item.end());
}

ZTSubtitleItemPtr firstSubtitleCovering(const QList<ZTSubtitleItemPtr>& items, const QString& track, float time)
{
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const ZTSubtitleItemPtr& item) {
        return item->track() == track && subtitleCovers(*item, time);
    });
    return found == items.cend() ? nullptr : *found;
}

} // namespace

// ---- Export reads -------------------------------------------------------

bool QVPlayerItem::hasDecodableAudio() const
{
    return m_videoDecode && m_videoDecode->audioParameter().codecId != 0;
}

QVFramePtr QVPlayerItem::readNextYUVImageAtEncodeFrameTime(float time)
{
    if (!m_videoDecode || !m_videoDecode->readFrameAtTime(time))
        return nullptr;
    AVFrameData record = m_videoDecode->currentVideoFrame();
    if (QVVideoGeneral::isSupportMetal() || record.kind != AVFrameData::PlanarYUV420)
        return createFrameWithFrameData(record);

    // Without the compute path the export draws from pictures: the YUV
    // planes are not used.
    releaseFrame(record, m_videoDecode->pixelBufferHook());
    const AVFrameData rgb = m_videoDecode->currentRGBFrame();
    const QImage image = QVAVFrameConvert::imageFromFrameData(rgb);
    auto frame = std::make_shared<QVPixelBufferFrame>();
    frame->setPixelBuffer(QVVideoGeneral::pixelBufferFromCGImage(image));
    frame->setWidth(float(rgb.width));
    frame->setHeight(float(rgb.height));
    frame->setPosition(rgb.displayTime);
    frame->setFramePosition(rgb.time);
    frame->setDuration(rgb.duration);
    return frame;
}

void QVPlayerItem::beginReverse()
{
    if (m_videoDecode)
        m_videoDecode->beginReverse(m_trimTime, m_duration);
}

void QVPlayerItem::stopReverse()
{
    if (m_videoDecode)
        m_videoDecode->stopReverse();
}

QVFramePtr QVPlayerItem::reverseFrameAtTime(float time)
{
    if (!m_videoDecode)
        return fetchFrameReverseAtTime(m_duration + m_trimTime - time);
    // Export reads synchronously, with no display tick to top the decoder's
    // list up: it keeps a window ahead itself, so that no picture waits on
    // a window's decoding.
    m_videoDecode->refillReverseFrames();
    return createFrameWithFrameData(m_videoDecode->reverseFrameAtTime(time));
}

QList<QVAudioFramePtr> QVPlayerItem::readNextAudioWithMaxTime(float seconds)
{
    QList<QVAudioFramePtr> frames;
    if (!hasDecodableAudio()) {
        m_isStopDecode = true;
        return frames;
    }

    // Owns the samples of every record read in this call.
    std::vector<AudioPiece> blocksRead;
    std::vector<AVFrameData> gathered;
    gathered.reserve(kMostExportSoundRecords);
    double gatheredDuration = 0;
    bool gathering = true;
    while (gathering && gatheredDuration < seconds && gathered.size() < kMostExportSoundRecords) {
        const std::vector<AVFrameData> records = m_videoDecode->readNextAudio(false, m_isReverse);
        if (records.empty())
            break;
        for (const AVFrameData& record : records) {
            blocksRead.emplace_back(static_cast<std::int16_t*>(record.data));
            if (!gathering)
                continue;
            if (soundRecordFileTime(record) + record.duration >= m_stopDecodeFrameTime) {
                m_isStopDecode = true;
                gathering = false;
                continue;
            }
            if (!record.data || gathered.size() == kMostExportSoundRecords) {
                gathering = false;
                continue;
            }
            if (record.size > 0)
                gathered.push_back(record);
            gatheredDuration += record.duration;
        }
    }
    if (gathered.empty())
        return frames;

    const float start = gathered.front().displayTime;
    const float end = gathered.back().displayTime + gathered.back().duration;
    std::vector<AudioPiece> pieces = m_byteControl->splitFrames(gathered);
    const float step = (end - start) / float(std::max<size_t>(pieces.size(), 1));
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto frame = std::make_shared<QVAudioFrame>();
        frame->setType(QVFrame::AudioSamples);
        frame->setData(pieces[i].release());
        frame->setDataLength(m_byteControl->frameSize());
        frame->setPosition(start + float(i) * step);
        frame->setDuration(step);
        frame->setIsAutoRelease(false);
        frames.append(frame);
    }
    return frames;
}

bool QVPlayerItem::readNextFrame()
{
    return m_videoDecode && m_videoDecode->readNextFrame();
}

// ---- Embedded subtitles ---------------------------------------------------

void QVPlayerItem::loadSubtitle(const QString& path)
{
    if (!m_videoDecode || QFileInfo(path).suffix().toLower() != QLatin1String("mkv"))
        return;
    const std::vector<SubtitleTrack> tracks = m_videoDecode->openSubtitleStreams(path);
    if (tracks.empty())
        return;
    {
        const std::lock_guard lock(m_subtitleLock);
        m_subtitleTrackInfo.clear();
        for (const SubtitleTrack& track : tracks) {
            auto document = std::make_shared<ZTSubtitleASS>();
            document->appendHeadInfoWithString(QString::fromUtf8(track.assHeader));
            m_subtitleTrackInfo.insert(track.name, document);
        }
        m_allSubtitles.clear();
    }
    decodeNextSubtitles(weak_from_this(), platform::Dispatch::createSerial(QStringLiteral("decode subtitle")));
}

void QVPlayerItem::decodeNextSubtitles(std::weak_ptr<QVPlayerItem> weakSelf,
                                       std::shared_ptr<platform::DispatchQueue> queue)
{
    queue->async([weakSelf, queue] {
        const std::shared_ptr<QVPlayerItem> self = weakSelf.lock();
        if (!self || !self->m_videoDecode)
            return;
        bool end = false;
        const std::vector<SubtitleEvent> events = self->m_videoDecode->decodeNextSubtitle(end);
        {
            const std::lock_guard lock(self->m_subtitleLock);
            for (const SubtitleEvent& event : events) {
                const std::shared_ptr<ZTSubtitleASS> document = self->m_subtitleTrackInfo.value(event.name);
                if (!document)
                    continue;
                const std::shared_ptr<ZTSubtitleItemASS> item =
                    document->appendItemWithString(QString(event.text).remove(QStringLiteral("\r\n")));
                if (!item)
                    continue;
                item->setTrack(event.name);
                self->m_allSubtitles.append(item);
            }
        }
        if (!end)
            self->decodeNextSubtitles(weakSelf, queue);
    });
}

QStringList QVPlayerItem::subtitleTracks() const
{
    return m_videoDecode ? m_videoDecode->subtitleNames() : QStringList();
}

std::shared_ptr<ZTSubtitleASS> QVPlayerItem::subtitleModel() const
{
    const std::lock_guard lock(m_subtitleLock);
    return m_subtitleTrackInfo.value(m_currentSubtitleTrack);
}

QString QVPlayerItem::currentSubtitleTrack() const
{
    const std::lock_guard lock(m_subtitleLock);
    return m_currentSubtitleTrack;
}

void QVPlayerItem::setCurrentSubtitleTrack(const QString& track)
{
    const std::lock_guard lock(m_subtitleLock);
    m_currentSubtitleTrack = track;
}

ZTSubtitleItemPtr QVPlayerItem::fetchSubtitleAtFrameTime(float time)
{
    const std::lock_guard lock(m_subtitleLock);
    if (m_currentSubtitleTrack.isEmpty())
        return nullptr;
    if (m_currentSubtitle && m_currentSubtitle->track() == m_currentSubtitleTrack &&
        subtitleCovers(*m_currentSubtitle, time))
        return m_currentSubtitle;
    m_currentSubtitle = firstSubtitleCovering(m_allSubtitles, m_currentSubtitleTrack, time);
    return m_currentSubtitle;
}

ZTSubtitleItemPtr QVPlayerItem::fetchSubtitleAtTime(float time, const QString& track, bool isDraw)
{
    if (track.isEmpty())
        return nullptr;
    if (isDraw)
        return fetchSubtitleAtFrameTime(time);

    // Muxing hands each line out once, following the clip's own clock.
    const float clockTime = float(currentFrameTime());
    const std::lock_guard lock(m_subtitleLock);
    const ZTSubtitleItemPtr handedOut = m_cacheEncoeSubtitleInfo.value(track);
    if (handedOut && subtitleCovers(*handedOut, clockTime))
        return nullptr;
    const ZTSubtitleItemPtr item = firstSubtitleCovering(m_allSubtitles, track, clockTime);
    if (item)
        m_cacheEncoeSubtitleInfo.insert(track, item);
    return item;
}

QList<ZTSubtitleItemPtr> QVPlayerItem::allSubtitles() const
{
    const std::lock_guard lock(m_subtitleLock);
    return m_allSubtitles;
}

} // namespace engine
