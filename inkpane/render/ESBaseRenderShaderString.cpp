// Shader texts of the renderers, loaded from the host's resource folder.
#include "render/ESBaseRender.h"

#include "inkpane/Inkpane.h"

#include <QFile>

namespace inkpane {

QString ESBaseRender::stringWithPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

QString ESBaseRender::stringWithFileName(const QString& name)
{
    const QString path = InkpaneResourcePath(name);
    return path.isEmpty() ? QString() : stringWithPath(path);
}

QByteArray ESBaseRender::sourceWithString(const QString& string)
{
    // QByteArray keeps a terminating zero after its bytes.
    return string.toLatin1();
}

QByteArray ESBaseRender::sourceWithPath(const QString& path)
{
    return sourceWithString(stringWithPath(path));
}

QByteArray ESBaseRender::sourceWithFileName(const QString& name)
{
    return sourceWithString(stringWithFileName(name));
}

QString ESBaseRender::baseRenderVertexShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/BaseLine_Mac.vsh"));
}

QString ESBaseRender::baseRenderFrangmentShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/BaseLine_Mac.fsh"));
}

} // namespace inkpane
