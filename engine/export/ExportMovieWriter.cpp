#include "engine/export/ExportMovieWriter.h"

#include "engine/export/ExportErrors.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/export/QVExportFilter.h"

namespace engine {

ExportMovieWriter::ExportMovieWriter(std::shared_ptr<QVAssetWrite> writer)
    : m_writer(std::move(writer))
{
}

ExportMovieWriter::~ExportMovieWriter() = default;

int ExportMovieWriter::audioFrameLength() const
{
    return m_writer ? m_writer->audioFrameSize() : 0;
}

void ExportMovieWriter::writePicture(const ExportPicture& picture, float time)
{
    if (!m_writer)
        return;
    if (const auto* buffer = std::get_if<platform::media::PixelBufferPtr>(&picture))
        m_writer->addVideoFrame(*buffer, time);
    else if (const auto* image = std::get_if<QImage>(&picture))
        addFrameWithImageRef(*image, time, image->size());
}

void ExportMovieWriter::addFrameWithImageRef(const QImage& image, float time, QSizeF size)
{
    Q_UNUSED(size)
    if (!m_writer)
        return;
    if (const auto buffer = QVExportFilter::pixelBufferFromCGImage(image))
        m_writer->addVideoFrame(buffer, time);
}

void ExportMovieWriter::writeSound(const std::int16_t* samples, int count, float time)
{
    if (m_writer)
        m_writer->addAuioData(samples, count, time);
}

void ExportMovieWriter::finish(FinishHandler done)
{
    if (!m_writer) {
        done(ExportErrors::writerError());
        return;
    }
    m_writer->finishedWithCompletionHandler(
        [done = std::move(done)](const std::optional<platform::Error>& error) { done(error); });
}

void ExportMovieWriter::abandon()
{
    m_writer.reset();
}

} // namespace engine
