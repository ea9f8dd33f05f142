#include "engine/annotation/QVSourceItemViewConfig.h"

#include "engine/model/PVGeneral.h"

namespace engine {

QVSourceItemViewConfig::QVSourceItemViewConfig()
    : m_lineColor(PVGeneral::colorWithHexString(QStringLiteral("1cce85"))), m_nodeColor(m_lineColor)
{}

QVSourceItemViewConfig& QVSourceItemViewConfig::defaultConfig()
{
    static QVSourceItemViewConfig config;
    return config;
}

bool QVSourceItemViewConfig::isSupportEdit(std::int64_t supportSelectType, bool isClipSource)
{
    const std::int64_t kindBit = isClipSource ? SelectClips : SelectAnnotations;
    return (supportSelectType & (SelectAll | kindBit)) != 0;
}

} // namespace engine
