#include "app/airplay/QueryParameters.h"

#include <QStringList>

namespace app {

std::optional<QMap<QString, QString>> dictionaryWithUrlString(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('?'));
    if (parts.size() != 2 || parts.at(1).isEmpty())
        return std::nullopt;
    QMap<QString, QString> parameters;
    for (const QString& piece : parts.at(1).split(QLatin1Char('&'))) {
        const QStringList pair = piece.split(QLatin1Char('='));
        if (!piece.isEmpty() && pair.size() == 2)
            parameters.insert(pair.at(0), pair.at(1));
    }
    return parameters;
}

} // namespace app
