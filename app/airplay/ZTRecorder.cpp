#include "app/airplay/ZTRecorder.h"

#include "app/airplay/AirplayLogging.h"
#include "platform/foundation/Dispatch.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace app {

namespace {

constexpr qint64 kRiffSizeOffset = 4;
constexpr qint64 kDataSizeOffset = 40;
// The chunk sizes are 32-bit: a longer file keeps its sound but names the
// largest size the format can.
constexpr qint64 kLargestChunk = std::numeric_limits<quint32>::max();

void appendLittleEndian32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void appendLittleEndian16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

// A canonical PCM header whose RIFF and data sizes are filled in at close.
QByteArray waveHeader(quint32 sampleRate, quint16 channels, quint16 bitsPerChannel, quint16 bytesPerFrame)
{
    QByteArray header;
    header.reserve(int(ZTRecorder::kHeaderBytes));
    header.append("RIFF", 4);
    appendLittleEndian32(header, 0);
    header.append("WAVEfmt ", 8);
    appendLittleEndian32(header, 16);
    appendLittleEndian16(header, 1); // integer PCM
    appendLittleEndian16(header, channels);
    appendLittleEndian32(header, sampleRate);
    appendLittleEndian32(header, sampleRate * bytesPerFrame);
    appendLittleEndian16(header, bytesPerFrame);
    appendLittleEndian16(header, bitsPerChannel);
    header.append("data", 4);
    appendLittleEndian32(header, 0);
    return header;
}

bool writeSizeAt(QFile& file, qint64 offset, qint64 size)
{
    char raw[4];
    qToLittleEndian(quint32(std::min(size, kLargestChunk)), raw);
    return file.seek(offset) && file.write(raw, 4) == 4;
}

} // namespace

// The open file, used only on the recorder's queue.
struct ZTRecorder::File
{
    QFile file;
    bool open = false;
};

std::shared_ptr<ZTRecorder> ZTRecorder::initWithAudioPath(const QString& audioPath, double sampleRate,
                                                          uint32_t channels, uint32_t bitsPerChannel)
{
    return std::shared_ptr<ZTRecorder>(new ZTRecorder(audioPath, sampleRate, channels, bitsPerChannel));
}

ZTRecorder::ZTRecorder(QString audioPath, double sampleRate, uint32_t channels, uint32_t bitsPerChannel)
    : m_audioPath(std::move(audioPath)), m_sampleRate(sampleRate),
      m_bytesPerFrame(channels * bitsPerChannel / 8),
      m_recordPacketCount(std::make_shared<std::atomic<int64_t>>(0)), m_recordFile(std::make_shared<File>()),
      m_processAudioQueue(platform::Dispatch::createSerial(kQueueLabel))
{
    File& record = *m_recordFile;
    record.file.setFileName(m_audioPath);
    const QByteArray header = waveHeader(quint32(std::lround(sampleRate)), quint16(channels),
                                         quint16(bitsPerChannel), quint16(m_bytesPerFrame));
    record.open = m_bytesPerFrame > 0 && sampleRate > 0 &&
                  record.file.open(QIODevice::ReadWrite | QIODevice::Truncate) &&
                  record.file.write(header) == header.size();
    if (!record.open) {
        qCWarning(lcAirplay) << "音频录制初始化失败" << m_audioPath << record.file.errorString();
        record.file.close();
    }
}

ZTRecorder::~ZTRecorder()
{
    stopRecord();
}

void ZTRecorder::appendData(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    std::lock_guard lock(m_queueMutex);
    if (!m_processAudioQueue)
        return;
    m_processAudioQueue->async([record = m_recordFile, count = m_recordPacketCount, data] {
        // A write that fails leaves the count, so the next one starts where
        // this one should have.
        if (!record->open || !record->file.seek(kHeaderBytes + count->load()))
            return;
        const qint64 written = record->file.write(data);
        if (written > 0)
            count->fetch_add(written);
    });
}

float ZTRecorder::duration() const
{
    if (m_bytesPerFrame == 0 || m_sampleRate <= 0)
        return 0.0f;
    return float(double(m_recordPacketCount->load()) / (double(m_bytesPerFrame) * m_sampleRate));
}

void ZTRecorder::stopRecord()
{
    std::shared_ptr<platform::DispatchQueue> queue;
    {
        std::lock_guard lock(m_queueMutex);
        queue = std::exchange(m_processAudioQueue, nullptr);
    }
    if (!queue)
        return;
    // Runs after every write queued before it, so no write meets a closed
    // file and the sizes count every byte.
    queue->sync([record = m_recordFile, count = m_recordPacketCount] {
        if (!record->open)
            return;
        const qint64 data = count->load();
        if (!writeSizeAt(record->file, kRiffSizeOffset, kHeaderBytes - 8 + data) ||
            !writeSizeAt(record->file, kDataSizeOffset, data))
            qCWarning(lcAirplay) << "The sound segment's sizes could not be written"
                                 << record->file.fileName() << record->file.errorString();
        record->file.close();
        record->open = false;
    });
}

} // namespace app
