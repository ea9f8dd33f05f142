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

std::int64_t QVVideoCustomConfig::sourceMoveHandleType()
{
    return 3;
}

QColor QVVideoCustomConfig::editViewBackgroundColor()
{
    return Qt::black;
}

} // namespace engine
