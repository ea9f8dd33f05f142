#include "app/base/StoredValues.h"

#include <cstdlib>

namespace app {

namespace {

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

qint64 leadingInteger(const QString& text)
{
    // strtoll reads optional space, a sign and digits, and stops at the first
    // other character; integers do not depend on the C locale.
    return std::strtoll(text.toLatin1().constData(), nullptr, 10);
}

} // namespace

bool storedBool(const QVariant& value)
{
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString text = value.toString().trimmed();
    return text.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) || leadingInteger(text) != 0;
}

qint64 storedInteger(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::Double)
        return qint64(value.toDouble());
    if (isNumber(value))
        return value.toLongLong();
    if (value.metaType().id() == QMetaType::QString)
        return leadingInteger(value.toString());
    return 0;
}

QString storedString(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

QStringList storedStringList(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QVariantList && value.metaType().id() != QMetaType::QStringList)
        return {};
    QStringList list;
    for (const QVariant& element : value.toList()) {
        if (element.metaType().id() != QMetaType::QString)
            return {};
        list.append(element.toString());
    }
    return list;
}

} // namespace app
