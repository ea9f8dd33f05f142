#include "engine/export/QVExport.h"

namespace engine {

void QVExport::openGLProcessClipSource(const QVSourcePtr& /*source*/, const QVFramePtr& /*frame*/, QSizeF /*scale*/, float /*time*/)
{
}

void QVExport::generateParticleEffectVideo()
{
}

} // namespace engine
