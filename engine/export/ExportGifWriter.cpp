#include "engine/export/ExportGifWriter.h"

#include "engine/model/QVVideoGeneral.h"
#include "platform/media/GifWriter.h"

namespace engine {

ExportGifWriter::ExportGifWriter(const QString& path, QSizeF size, float fps, std::int64_t frameCount)
    : m_writer(std::make_unique<platform::media::GifWriter>(path, 0))
    , m_size(size)
    , m_fps(fps)
    , m_frameCount(frameCount)
{
}

ExportGifWriter::~ExportGifWriter() = default;

void ExportGifWriter::writePicture(const ExportPicture& picture, float time)
{
    Q_UNUSED(time)
    if (const auto* image = std::get_if<QImage>(&picture))
        addFrame(*image);
}

void ExportGifWriter::addFrameWithImageRef(const QImage& image, float time, QSizeF size)
{
    Q_UNUSED(time)
    Q_UNUSED(size)
    addFrame(image);
}

void ExportGifWriter::addFrame(const QImage& image)
{
    if (!m_writer || m_frameIndex >= m_frameCount)
        return;
    ++m_frameIndex;
    if (m_error)
        return;
    platform::Error error;
    if (!m_writer->addFrame(image, 1.0 / double(m_fps), &error))
        m_error = error;
}

void ExportGifWriter::finish(FinishHandler done)
{
    const QImage blank = QVVideoGeneral::createContextWithSize(m_size);
    while (m_writer && m_frameIndex < m_frameCount && !m_error)
        addFrame(blank);
    std::optional<platform::Error> error = m_error;
    if (m_writer && !error) {
        platform::Error finishError;
        if (!m_writer->finish(&finishError))
            error = finishError;
    }
    m_writer.reset();
    done(error);
}

void ExportGifWriter::abandon()
{
    m_writer.reset();
}

} // namespace engine
