#include "app/base/FreeName.h"

#include <QRegularExpression>

namespace app {

QString validNameForContents(const QString& wantedName, const QStringList& existingNames,
                             const QString& expandString)
{
    if (!existingNames.contains(wantedName))
        return wantedName;

    // The extension starts at the last dot, unless that dot opens the name.
    const qsizetype dot = wantedName.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    QString base = hasExtension ? wantedName.left(dot) : wantedName;
    const QString extension = hasExtension ? wantedName.mid(dot) : QString();
    const QString separator = expandString.isEmpty() ? QStringLiteral(" ") : expandString;

    const qsizetype at = base.indexOf(separator);
    if (at >= 0) {
        static const QRegularExpression kDigitsOnly(QStringLiteral("^[0-9]+$"));
        const QString tail = base.mid(at + separator.size());
        if (kDigitsOnly.match(tail).hasMatch())
            base.truncate(at);
    }
    for (qint64 n = 1;; ++n) {
        const QString candidate = base + separator + QString::number(n) + extension;
        if (!existingNames.contains(candidate))
            return candidate;
    }
}

} // namespace app
