#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace engine {

// One entry of a filter's list of adjustable parameters, as the editor's
// sliders read it: the parameter's name, its range and its current value.
QVariantMap filterParameterDescriptor(const QString& name, double minValue, double maxValue,
                                      const QVariant& currentValue);

} // namespace engine
