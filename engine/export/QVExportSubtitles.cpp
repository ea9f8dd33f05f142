#include "engine/export/QVExport.h"

namespace engine {

void QVExport::generateSubtitleWithBaseScale(QSizeF /*baseScale*/, float /*time*/)
{
}

void QVExport::drawSubtitleAccordingToTime(float /*time*/, const QVSourcePtr& /*source*/)
{
}

void QVExport::drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& /*item*/, float /*scale*/)
{
}

void QVExport::drawSubtitleWithInfo(const std::shared_ptr<ZTSubtitleItem>& /*item*/, const QColor& /*color*/, const QFont& /*font*/, int /*alignmentType*/, float /*scale*/)
{
}

QString QVExport::subtitleStreamWithInfo(const std::shared_ptr<ZTSubtitleItem>& /*item*/, const QFont& /*subFont*/, float /*startPoint*/, float /*speed*/) const
{
    return {};
}

void QVExport::addSubtilteWithScale(QSizeF /*baseScale*/)
{
}

} // namespace engine
