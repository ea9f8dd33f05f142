#include "app/base/NullFiltering.h"

#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>

namespace app {

namespace {

template <typename Map> Map filterMap(const Map& map)
{
    Map result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!isNSNULL(it.value()))
            result.insert(it.key(), filterNullObject(it.value()));
    }
    return result;
}

} // namespace

bool isNSNULL(const QVariant& value)
{
    return !value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

QVariant filterNullObject(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantList: {
        QVariantList result;
        for (const QVariant& element : value.toList()) {
            if (!isNSNULL(element))
                result.append(filterNullObject(element));
        }
        return result;
    }
    case QMetaType::QVariantMap:
        return filterMap(value.toMap());
    case QMetaType::QVariantHash:
        return filterMap(value.toHash());
    default:
        return value;
    }
}

} // namespace app
