#include "engine/export/ExportTranscoderWriter.h"

#include "engine/decode/AVFrameData.h"
#include "engine/export/ExportErrors.h"
#include "engine/export/ExportRequest.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/VideoEncode.h"

namespace engine {

ExportTranscoderWriter::ExportTranscoderWriter(FailureHandler onFailure, int sampleRate)
    : m_onFailure(std::move(onFailure))
    , m_sampleRate(sampleRate)
    , m_encoder(std::make_shared<VideoEncode>())
{
}

ExportTranscoderWriter::~ExportTranscoderWriter() = default;

std::unique_ptr<ExportTranscoderWriter> ExportTranscoderWriter::open(const ExportSettings& settings,
                                                                     const ExportRequest& request,
                                                                     float keyFrameInterval, FailureHandler onFailure)
{
    std::unique_ptr<ExportTranscoderWriter> writer(new ExportTranscoderWriter(std::move(onFailure), request.sampleRate));
    VideoEncode& encoder = *writer->m_encoder;
    encoder.keyFrameInterval = keyFrameInterval;
    encoder.useDefaultAudioCodec = request.audioCodec.isEmpty();
    const QSizeF size = settings.exportSize;
    // The report function posts a failure of the open itself.
    if (!encoder.openOutput(settings.videoPath, request.videoCodec,
                            request.videoBitRate, request.audioCodec, request.sampleRate, float(size.width()),
                            float(size.height()), settings.fps, request.channel, request.audioBitRate,
                            &ExportTranscoderWriter::transcoderReport, writer.get()))
        return nullptr;
    return writer;
}

void ExportTranscoderWriter::transcoderReport(void* owner, bool finished, bool failed, const QString& message,
                                              float progress)
{
    Q_UNUSED(finished)
    Q_UNUSED(progress)
    if (!failed || !owner)
        return;
    auto* writer = static_cast<ExportTranscoderWriter*>(owner);
    if (writer->m_onFailure)
        writer->m_onFailure(ExportErrors::writerError(message));
}

int ExportTranscoderWriter::audioFrameLength() const
{
    return m_encoder && m_encoder->audioFrameSize() > 0 ? m_encoder->audioFrameSize() : 1024;
}

void ExportTranscoderWriter::writePicture(const ExportPicture& picture, float time)
{
    if (!m_encoder)
        return;
    AVFrameData record;
    record.time = time;
    record.displayTime = time;
    if (const auto* planes = std::get_if<ExportPlanarPicture>(&picture)) {
        record.kind = AVFrameData::PlanarYUV420;
        record.width = planes->width;
        record.height = planes->height;
        // The planes stay untouched: the transcoder only reads them.
        record.plane0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(planes->y.constData()));
        record.plane1 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(planes->u.constData()));
        record.plane2 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(planes->v.constData()));
        record.stride0 = planes->width;
        record.stride1 = (planes->width + 1) / 2;
        record.stride2 = (planes->width + 1) / 2;
        m_encoder->addVideoFrame(record);
        return;
    }
    if (const auto* buffer = std::get_if<platform::media::PixelBufferPtr>(&picture)) {
        if (!*buffer)
            return;
        record.kind = AVFrameData::PixelBufferPicture;
        record.pixelBuffer = *buffer;
        record.width = (*buffer)->width();
        record.height = (*buffer)->height();
        m_encoder->addVideoFrame(record);
        return;
    }
    const QImage& image = std::get<QImage>(picture);
    addFrameWithImageRef(image, time, image.size());
}

void ExportTranscoderWriter::addFrameWithImageRef(const QImage& image, float time, QSizeF size)
{
    const QSize pixels(int(size.width()), int(size.height()));
    if (!m_encoder || image.isNull() || pixels.isEmpty())
        return;
    // The conversion keeps an image already packed as it is. The transcoder
    // reads packed rows as wide as the picture, so an image of another size
    // is cut or padded to it first, never read past its end.
    QImage packed = image.convertToFormat(QImage::Format_RGBA8888);
    if (packed.size() != pixels)
        packed = packed.copy(QRect(QPoint(0, 0), pixels));
    if (packed.isNull() || packed.bytesPerLine() != qsizetype(pixels.width()) * 4)
        return;
    AVFrameData record;
    record.time = time;
    record.displayTime = time;
    record.kind = AVFrameData::PackedRGB;
    record.width = pixels.width();
    record.height = pixels.height();
    record.data = const_cast<uchar*>(packed.constBits());
    record.size = std::int32_t(packed.sizeInBytes());
    m_encoder->addVideoFrame(record);
}

void ExportTranscoderWriter::writeSound(const std::int16_t* samples, int count, float time)
{
    if (m_encoder)
        m_encoder->addAudioSamples(samples, count, m_sampleRate, 1, time);
}

void ExportTranscoderWriter::finish(FinishHandler done)
{
    if (!m_encoder)
        done(ExportErrors::writerError());
    else if (m_encoder->finish())
        done(std::nullopt);
    else
        done(ExportErrors::writerError(m_encoder->lastError()));
}

void ExportTranscoderWriter::abandon()
{
    if (m_encoder)
        m_encoder->cancel();
    m_encoder.reset();
}

} // namespace engine
