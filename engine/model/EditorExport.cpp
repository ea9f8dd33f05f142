#include "engine/model/EditorExport.h"

namespace engine {

QString EditorExport::stringFromSizeType(std::int64_t type)
{
    Q_UNUSED(type);
    return {};
}

QStringList EditorExport::videoQualitySizesWithCodec(const QString& codec, const QString& format)
{
    Q_UNUSED(codec);
    Q_UNUSED(format);
    return {};
}

QStringList EditorExport::videoQualitySizeWithDevcieName(const QString& name)
{
    Q_UNUSED(name);
    return {};
}

QStringList EditorExport::videoQualitySizeWithSharePlatName(const QString& name, const QString& scale)
{
    Q_UNUSED(name);
    Q_UNUSED(scale);
    return {};
}

QStringList EditorExport::propertionFromName(const QString& name)
{
    Q_UNUSED(name);
    return {};
}

} // namespace engine
