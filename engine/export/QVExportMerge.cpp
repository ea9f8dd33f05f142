#include "engine/export/QVExport.h"

namespace engine {

void QVExport::processTrackRender()
{
}

void QVExport::processCanvas(const std::shared_ptr<QVMetalImageOutput>& /*canvasNode*/)
{
}

void QVExport::addVideoFrame(QVMetalImageTrackMixFilter& /*mixer*/, float /*time*/)
{
}

void QVExport::mergeAndWriteOpenGLFrame(float /*time*/)
{
}

void QVExport::prepareOpenGLPath()
{
}

} // namespace engine
