#include "inkpane/Inkpane.h"

#include "InkpaneLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#define INKPANE_STRINGIFY2(x) #x
#define INKPANE_STRINGIFY(x) INKPANE_STRINGIFY2(x)

extern "C" const double InkpaneVersionNumber = INKPANE_VERSION_NUMBER;
extern "C" const unsigned char InkpaneVersionString[] = "Inkpane " INKPANE_STRINGIFY(INKPANE_VERSION_NUMBER);

namespace inkpane {

// The recognisers explain their decisions at debug level; those lines are
// off unless asked for ("inkpane.debug=true" in QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcInkpane, "inkpane", QtInfoMsg)

namespace {

struct ResourceFolder
{
    QMutex mutex;
    QString path;
};

ResourceFolder& resourceFolder()
{
    static ResourceFolder folder;
    return folder;
}

} // namespace

void InkpaneSetResourceFolder(const QString& folder)
{
    ResourceFolder& shared = resourceFolder();
    QMutexLocker lock(&shared.mutex);
    shared.path = folder;
}

QString InkpaneResourceFolder()
{
    ResourceFolder& shared = resourceFolder();
    QMutexLocker lock(&shared.mutex);
    if (shared.path.isEmpty())
        return QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    return shared.path;
}

QString InkpaneResourcePath(const QString& name)
{
    const QString path = QDir(InkpaneResourceFolder()).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace inkpane
