#include "support/TestDesktop.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace vdtest {

namespace {

[[noreturn]] void failToEnter(const QByteArray& why)
{
    std::fprintf(stderr, "test desktop: %s\n", why.constData());
    std::exit(EXIT_FAILURE);
}

// The id of the desktop among this test's resource groups; empty when CTest
// allotted none. Takes the allotment out of the environment: the program's
// child processes inherit the desktop's environment as the program leaves
// it, with what a test changed for them (a child run without a display).
QByteArray takeAllottedDesktopId()
{
    QByteArray id;
    const int groups = qEnvironmentVariableIntValue("CTEST_RESOURCE_GROUP_COUNT");
    for (int group = 0; group < groups; ++group) {
        const QByteArray prefix = "CTEST_RESOURCE_GROUP_" + QByteArray::number(group);
        const QByteArray type = qgetenv(prefix.constData());
        const QByteArray allotmentVariable = prefix + '_' + type.toUpper();
        const QByteArray allotment = qgetenv(allotmentVariable.constData());
        qunsetenv(prefix.constData());
        qunsetenv(allotmentVariable.constData());
        if (type != "desktops")
            continue;
        const auto match = QRegularExpression(QStringLiteral("^id:([a-z0-9_]+),slots:\\d+$"))
                               .match(QString::fromLatin1(allotment));
        if (!match.hasMatch())
            failToEnter("cannot read the desktop CTest allotted: \"" + allotment + '"');
        id = match.captured(1).toLatin1();
    }
    qunsetenv("CTEST_RESOURCE_GROUP_COUNT");
    return id;
}

} // namespace

void enterTestDesktop()
{
    const QByteArray id = takeAllottedDesktopId();
    if (id.isEmpty())
        return;
    const QByteArray folder = qgetenv("VD_TEST_DESKTOPS_DIR");
    if (folder.isEmpty())
        failToEnter("CTest allotted desktop " + id +
                    ", but VD_TEST_DESKTOPS_DIR does not say where the desktops are");
    QFile environment(QString::fromLocal8Bit(folder + '/' + id + "/environment"));
    if (!environment.open(QIODevice::ReadOnly))
        failToEnter("cannot read " + environment.fileName().toLocal8Bit() + ": " +
                    environment.errorString().toLocal8Bit());
    while (!environment.atEnd()) {
        const QByteArray line = environment.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            failToEnter("malformed line in " + environment.fileName().toLocal8Bit() + ": " + line);
        qputenv(line.left(equals).constData(), line.mid(equals + 1));
    }
}

} // namespace vdtest
