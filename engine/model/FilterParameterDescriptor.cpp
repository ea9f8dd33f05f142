#include "engine/model/FilterParameterDescriptor.h"

namespace engine {

QVariantMap filterParameterDescriptor(const QString& name, double minValue, double maxValue,
                                      const QVariant& currentValue)
{
    return {{QStringLiteral("parameter"), name},
            {QStringLiteral("minValue"), minValue},
            {QStringLiteral("maxValue"), maxValue},
            {QStringLiteral("currentValue"), currentValue}};
}

} // namespace engine
