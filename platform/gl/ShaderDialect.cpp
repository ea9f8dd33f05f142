#include "platform/gl/ShaderDialect.h"

#include <QRegularExpression>

namespace platform::gl {

QString coreProfileFragmentShader(const QString& versionlessText)
{
    static const QRegularExpression texture2DWord(QStringLiteral("\\btexture2D\\b"));
    static const QRegularExpression varyingWord(QStringLiteral("\\bvarying\\b"));
    static const QRegularExpression fragColorWord(QStringLiteral("\\bgl_FragColor\\b"));
    QString text = versionlessText;
    text.replace(texture2DWord, QStringLiteral("texture"));
    text.replace(varyingWord, QStringLiteral("in"));
    text.replace(fragColorWord, QStringLiteral("fragmentColor"));
    return QStringLiteral("#version 330 core\nout vec4 fragmentColor;\n") + text;
}

} // namespace platform::gl
