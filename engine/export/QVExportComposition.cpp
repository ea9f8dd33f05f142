#include "engine/export/QVExport.h"

namespace engine {

void QVExport::clearMixContext()
{
}

void QVExport::doExportTrackWithTime(float /*time*/, QSizeF /*baseScale*/, AudioMerge& /*merge*/)
{
}

void QVExport::drawClipSource(const QVSourcePtr& /*source*/, float /*clipTime*/, QSizeF /*scale*/, AudioMerge& /*merge*/)
{
}

bool QVExport::drawClipSourceMakingDecoder(const QVSourcePtr& /*source*/, float /*clipTime*/, QSizeF /*scale*/)
{
    return false;
}

void QVExport::drawEmptyTextureWithSource(const QVSourcePtr& /*source*/, QSizeF /*scale*/)
{
}

QVExport::SourceState::Reader QVExport::decodeToolWithSource(const QVSourcePtr& /*source*/)
{
    return {};
}

QVFramePtr QVExport::decodeFrame(const SourceState::Reader& /*decoder*/, const QVSourcePtr& /*source*/, float /*clipTime*/)
{
    return {};
}

void QVExport::interceptAnnotationAndDrawWithTime(float /*time*/, QSizeF /*baseScale*/, AudioMerge& /*merge*/)
{
}

void QVExport::drawAnnotationWithSource(const QVSourcePtr& /*source*/, float /*localTime*/, QSizeF /*scale*/, bool /*onCanvas*/)
{
}

void QVExport::drawImageOnCanvas(const QImage& /*image*/, const QVSourcePtr& /*source*/, float /*localTime*/, QSizeF /*scale*/)
{
}

void QVExport::drawTextImageOnCanvas(const QImage& /*image*/, const QVSourcePtr& /*source*/, float /*localTime*/, QSizeF /*scale*/)
{
}

void QVExport::drawImageInContext(const QImage& /*image*/, const QVSourcePtr& /*source*/, float /*localTime*/, QSizeF /*scale*/)
{
}

} // namespace engine
