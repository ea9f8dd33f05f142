#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vdtest {

// The family the desktop's font configuration draws for a name, as its own
// matcher tells: "Nimbus Sans" for "Helvetica" where that stands in for it.
inline QString fontconfigFamily(const QString& name)
{
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), name});
    match.waitForFinished();
    return QString::fromUtf8(match.readAllStandardOutput()).trimmed();
}

} // namespace vdtest
