#include "render/utilities/ProgramDictionary.h"

#include <limits>

namespace inkpane {

namespace {
const QString programDictionaryTypePrefix = QStringLiteral("Type:");
}

QString keyFromType(quint64 type)
{
    return programDictionaryTypePrefix + QString::number(type);
}

qint64 typeFromKey(const QString& key)
{
    if (!key.contains(programDictionaryTypePrefix))
        return std::numeric_limits<qint64>::max();
    QString number = key;
    return number.remove(programDictionaryTypePrefix).toLongLong();
}

void setValue(QVariantMap& dictionary, const QVariant& value, quint64 type)
{
    dictionary.insert(keyFromType(type), value);
}

QVariant valueForType(const QVariantMap& dictionary, quint64 type)
{
    return dictionary.value(keyFromType(type));
}

} // namespace inkpane
