#pragma once

#include "engine/export/ExportWriter.h"

namespace engine {

class QVAssetWrite;

// The export's file through the movie writer.
class ExportMovieWriter : public ExportWriter
{
public:
    explicit ExportMovieWriter(std::shared_ptr<QVAssetWrite> writer);
    ~ExportMovieWriter() override;

    Kind kind() const override { return Kind::Movie; }
    int audioFrameLength() const override;
    void writePicture(const ExportPicture& picture, float time) override;
    void addFrameWithImageRef(const QImage& image, float time, QSizeF size) override;
    void writeSound(const std::int16_t* samples, int count, float time) override;
    void finish(FinishHandler done) override;
    void abandon() override;

private:
    std::shared_ptr<QVAssetWrite> m_writer;
};

} // namespace engine
