#include "engine/export/QVExport.h"

namespace engine {

void QVExport::mergeAudioData(AudioMerge& /*merge*/)
{
}

void QVExport::encodeAudio(AudioMerge& /*merge*/)
{
}

void QVExport::processAudioVolume(const QList<QVAudioFramePtr>& /*frames*/, const QVSourcePtr& /*source*/)
{
}

void QVExport::setAudioVolume(QVAudioFrame& /*frame*/, const QVSourcePtr& /*source*/)
{
}

void QVExport::processEQFilter(QVAudioFrame& /*frame*/, const QVSourcePtr& /*source*/)
{
}

void QVExport::processDenoise(QVAudioFrame& /*frame*/, const QVSourcePtr& /*source*/)
{
}

std::vector<std::int16_t> QVExport::mergeAudioFrames(const QList<QVAudioFramePtr>& /*blocks*/) const
{
    return {};
}

void QVExport::separationAudioWithInputPath(const QString& /*inputPath*/, const QString& /*outputPath*/, ProgressHandler /*progress*/, CompletedHandler /*complete*/)
{
}

} // namespace engine
