#include "render/utilities/ESShaderTools.h"

#include "inkpane/Inkpane.h"

#include <QFile>

namespace inkpane {

QString ESShaderTools::readFile(const QString& name)
{
    const QString path = InkpaneResourcePath(name);
    return path.isEmpty() ? QString() : readFileWithPath(path);
}

QString ESShaderTools::readFileWithPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace inkpane
