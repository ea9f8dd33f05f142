#include "app/ui/UiFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

namespace app {

namespace {

// Families that fontconfig installs in Helvetica's metrics.
bool isHelveticaLike(const QString& family)
{
    for (const char* known : {"Helvetica", "Nimbus Sans", "Liberation Sans", "Arimo", "TeX Gyre Heros"}) {
        if (family.startsWith(QLatin1String(known), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QFont UiFonts::named(const QString& name, qreal pixelSize)
{
    QString family = name;
    const bool bold = family.endsWith(QLatin1String(" Bold"));
    if (bold)
        family.chop(5);
    if (!QFontDatabase::hasFamily(family) && family.startsWith(QLatin1String("Helvetica")))
        family = QStringLiteral("Helvetica");
    QFont font(family);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    const QString resolved = QFontInfo(font).family();
    if (!QFontDatabase::hasFamily(family) && !isHelveticaLike(resolved))
        return bold ? boldSystem(pixelSize) : system(pixelSize);
    return font;
}

QFont UiFonts::system(qreal pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

QFont UiFonts::boldSystem(qreal pixelSize)
{
    QFont font = system(pixelSize);
    font.setBold(true);
    return font;
}

QFont UiFonts::ownOr(const QWidget* widget, const QFont& fallback)
{
    if (widget && widget->testAttribute(Qt::WA_SetFont))
        return widget->font();
    return fallback;
}

} // namespace app
