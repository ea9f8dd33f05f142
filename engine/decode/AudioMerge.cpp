#include "engine/decode/AudioMerge.h"

#include "engine/model/QVSource.h"

#include <QDateTime>

#include <soundtouch/FIFOSamplePipe.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace engine {

namespace {

void freeMergedBlock(const QVAudioFramePtr& frame)
{
    if (!frame->isAutoRelease())
        std::free(frame->data());
}

QVAudioFramePtr mergedPieceFrame(AudioPiece piece, int frameSize, double position, double duration)
{
    auto frame = std::make_shared<QVAudioFrame>();
    frame->setType(QVFrame::AudioSamples);
    frame->setData(piece.release());
    frame->setDataLength(frameSize);
    frame->setPosition(position);
    frame->setDuration(duration);
    return frame;
}

} // namespace

AudioMerge::~AudioMerge()
{
    free();
}

void AudioMerge::setSampleRate(int rate)
{
    m_sampleRate = rate;
    m_frameDuration = rate > 0 ? float(m_frameSize) * float(1.0 / double(rate)) : 0.0f;
}

QString AudioMerge::newTrackIdWithSource(const std::shared_ptr<QVSource>& source)
{
    static std::atomic<long long> madeIds{0};
    const QString trackId =
        QString::asprintf("%ld_%lld", long(QDateTime::currentSecsSinceEpoch()), madeIds.fetch_add(1));
    m_tracks.emplace_back(trackId, Track{{}, source});
    return trackId;
}

AudioMerge::Track* AudioMerge::track(const QString& trackId)
{
    const auto found = std::find_if(m_tracks.begin(), m_tracks.end(),
                                    [&](const auto& entry) { return entry.first == trackId; });
    return found == m_tracks.end() ? nullptr : &found->second;
}

const AudioMerge::Track* AudioMerge::track(const QString& trackId) const
{
    return const_cast<AudioMerge*>(this)->track(trackId);
}

void AudioMerge::addAudioDatas(const QList<QVAudioFramePtr>& frames, const QString& trackId)
{
    if (Track* queued = track(trackId))
        queued->datas += frames;
}

std::int64_t AudioMerge::cacheAudioDataNumberWithId(const QString& trackId) const
{
    const Track* queued = track(trackId);
    return queued ? queued->datas.size() : 0;
}

QList<QVAudioFramePtr> AudioMerge::fetchNextFrameAudioDatas()
{
    QList<QVAudioFramePtr> result;
    const double now = m_location + m_cropTime;
    // The output time adds up frame durations, and readers share a span of
    // sound out evenly over its frames: both round. Within half a frame a
    // track has begun and a frame is the step's, so rounding drops no sound;
    // only a frame more than half a frame behind is stale.
    const double margin = 0.5 * double(m_frameDuration);
    for (auto& [trackId, queued] : m_tracks) {
        const double startTime = queued.source ? queued.source->startTime() : 0.0;
        if (queued.datas.isEmpty() || now < startTime - margin)
            continue;
        const float local = float(now - startTime);
        const float earliest = local - float(margin);
        while (!queued.datas.isEmpty()) {
            QVAudioFramePtr frame = queued.datas.takeFirst();
            if (float(frame->position()) >= earliest) {
                result << frame;
                break;
            }
            freeMergedBlock(frame);
        }
    }
    m_location += m_frameDuration;
    return result;
}

void AudioMerge::free()
{
    for (auto& entry : m_tracks)
        std::for_each(entry.second.datas.cbegin(), entry.second.datas.cend(), freeMergedBlock);
    m_tracks.clear();
}

AudioByteControl* AudioMerge::byteControl()
{
    if (!m_byteControl) {
        AudioByteControl control;
        if (!control.init(1, m_sampleRate, m_frameSize))
            return nullptr;
        m_byteControl.emplace(std::move(control));
    }
    return &*m_byteControl;
}

QList<QVAudioFramePtr> AudioMerge::audioBytecontrolWithFrames(const QList<QVAudioFramePtr>& frames)
{
    QList<QVAudioFramePtr> result;
    AudioByteControl* control = frames.isEmpty() ? nullptr : byteControl();
    if (!control)
        return result;
    std::vector<AVFrameData> records(size_t(frames.size()));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        records[size_t(i)].data = frames[i]->data();
        records[size_t(i)].size = frames[i]->dataLength();
    }
    std::vector<AudioPiece> pieces = control->splitFrames(records);
    const float start = float(frames.first()->position());
    const float end = float(frames.last()->position() + frames.last()->duration());
    const float step = (end - start) / float(std::max<size_t>(pieces.size(), 1));
    for (size_t i = 0; i < pieces.size(); ++i)
        result << mergedPieceFrame(std::move(pieces[i]), control->frameSize(), float(i) * step + start, step);
    return result;
}

QList<QVAudioFramePtr> AudioMerge::processAudioDataSoundTouch(soundtouch::FIFOSamplePipe& processor,
                                                              int sampleCount, float position, float duration)
{
    QList<QVAudioFramePtr> result;
    AudioByteControl* control = byteControl();
    if (!control)
        return result;
    std::vector<TimedAudioPiece> pieces = control->readFrames(processor, sampleCount, position, duration);
    const float pieceDuration = control->durations().first;
    for (size_t i = 0; i < pieces.size(); ++i)
        result << mergedPieceFrame(std::move(pieces[i].samples), control->frameSize(),
                                   float(i) * pieceDuration + position, pieceDuration);
    return result;
}

} // namespace engine
