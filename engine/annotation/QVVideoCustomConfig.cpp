#include "engine/annotation/QVVideoCustomConfig.h"

namespace engine {

QVSourceItemViewConfig& QVVideoCustomConfig::sourceItemViewConfig()
{
    QVSourceItemViewConfig& config = QVSourceItemViewConfig::defaultConfig();
    config.setIsNeedAnchor(false);
    return config;
}

std::int64_t QVVideoCustomConfig::supportSelectType()
{
    return QVSourceItemViewConfig::defaultConfig().supportSelectType();
}

QVProject::HandleType QVVideoCustomConfig::sourceMoveHandleType()
{
    return QVProject::kSourceMoveHandleType;
}

QColor QVVideoCustomConfig::editViewBackgroundColor()
{
    return Qt::black;
}

QColor QVVideoCustomConfig::shadowColor()
{
    return Qt::red;
}

bool QVVideoCustomConfig::isPrevailForProjectDurationUseLastClipSource()
{
    return false;
}

} // namespace engine
