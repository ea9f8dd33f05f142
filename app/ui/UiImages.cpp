#include "app/ui/UiImages.h"

#include "platform/foundation/Bundle.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace app {

QString UiImages::path(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString base =
        QFileInfo(name).completeBaseName().isEmpty() ? name : QFileInfo(name).completeBaseName();
    const auto& bundle = platform::Bundle::mainBundle();
    for (const char* type : {"svg", "png"}) {
        const QString found =
            bundle.pathForResource(base, QString::fromLatin1(type), QStringLiteral("images"));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool UiImages::exists(const QString& name)
{
    return !path(name).isEmpty();
}

QSize UiImages::naturalSize(const QString& name)
{
    const QString file = path(name);
    if (file.isEmpty())
        return {};
    if (file.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(file);
        return renderer.defaultSize();
    }
    return QImageReader(file).size();
}

QPixmap UiImages::pixmap(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    const QString file = path(name);
    if (file.isEmpty())
        return {};
    const QSize logical = size.isEmpty() ? naturalSize(name) : size;
    if (logical.isEmpty())
        return {};
    QPixmap result(logical * devicePixelRatio);
    result.fill(Qt::transparent);
    if (file.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(file);
        QPainter painter(&result);
        renderer.render(&painter);
    } else {
        QPixmap source(file);
        result = source.scaled(logical * devicePixelRatio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon UiImages::icon(const QString& name)
{
    const QString file = path(name);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

} // namespace app
