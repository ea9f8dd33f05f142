#include "platform/foundation/Localized.h"

#include "platform/foundation/Bundle.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

constexpr const char* kTranslationContext = "Vidlark";

// The English texts of keys that are labels, read once.
const QHash<QString, QString>& englishTextsOfLabelKeys()
{
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> table;
        QFile file(Bundle::mainBundle().pathForResource(QStringLiteral("en"), QStringLiteral("json"),
                                                        QStringLiteral("strings")));
        if (!file.open(QIODevice::ReadOnly))
            return table;
        const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object();
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            table.insert(entry.key(), entry.value().toString());
        return table;
    }();
    return texts;
}

} // namespace

QString localized(const char* english)
{
    const QString key = QString::fromUtf8(english);
    const QString translated = QCoreApplication::translate(kTranslationContext, english);
    if (translated != key)
        return translated;
    return englishTextsOfLabelKeys().value(key, key);
}

QString localized(const QString& english)
{
    return localized(english.toUtf8().constData());
}

} // namespace platform
