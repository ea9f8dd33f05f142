#include "engine/export/ExportWriter.h"

#include "engine/export/ExportGifWriter.h"
#include "engine/export/ExportMovieWriter.h"
#include "engine/export/ExportRequest.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportTranscoderWriter.h"
#include "engine/export/QVAssetWrite.h"

#include <QFile>
#include <QFileInfo>

namespace engine {

std::unique_ptr<ExportWriter> ExportWriter::open(const ExportSettings& settings, const ExportRequest& request,
                                                 float keyFrameInterval, FailureHandler onFailure,
                                                 std::optional<platform::Error>* error)
{
    if (settings.gif) {
        // The GIF writer keeps its own temporary file until it finishes,
        // which then lands on the partial name and moves on from there.
        return std::make_unique<ExportGifWriter>(settings.videoPath, settings.exportSize, settings.fps,
                                                 settings.gifFrameCount);
    }
    QFile::remove(settings.videoPath);
    if (QVAssetWrite::isSupportWithFormat(QFileInfo(settings.outputPath).suffix(), request.videoCodec,
                                          request.audioCodec)) {
        auto writer = std::make_shared<QVAssetWrite>();
        writer->setKeyFrameInterval(keyFrameInterval);
        platform::Error openError;
        if (!writer->exportWithPath(settings.videoPath, settings.exportSize, settings.fps, request.videoCodec,
                                    request.videoBitRate, request.audioCodec, request.audioBitRate,
                                    request.sampleRate, request.channel, &openError)) {
            // A writer that never opened would finish without a file.
            QFile::remove(settings.videoPath);
            if (error)
                *error = openError;
            return nullptr;
        }
        return std::make_unique<ExportMovieWriter>(std::move(writer));
    }
    auto writer = ExportTranscoderWriter::open(settings, request, keyFrameInterval, std::move(onFailure));
    if (!writer)
        QFile::remove(settings.videoPath);
    return writer;
}

} // namespace engine
