#include "app/ui/UiFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QWidget>

#include <optional>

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

// The family a layout's font name stands for, or none when the system font
// stands in. Matching a family goes through fontconfig and costs more than
// building a window's widgets, so each name is matched once until the font
// database changes.
std::optional<QString> familyForName(const QString& name)
{
    static QHash<QString, std::optional<QString>> families;
    static const QMetaObject::Connection forget = QObject::connect(
        qApp, &QGuiApplication::fontDatabaseChanged, qApp, [] { families.clear(); });
    Q_UNUSED(forget);
    if (const auto known = families.constFind(name); known != families.constEnd())
        return *known;

    QString family = name;
    const bool bold = family.endsWith(QLatin1String(" Bold"));
    if (bold)
        family.chop(5);
    if (!QFontDatabase::hasFamily(family) && family.startsWith(QLatin1String("Helvetica")))
        family = QStringLiteral("Helvetica");
    QFont font(family);
    font.setBold(bold);
    std::optional<QString> chosen = family;
    if (!QFontDatabase::hasFamily(family) && !isHelveticaLike(QFontInfo(font).family()))
        chosen.reset();
    families.insert(name, chosen);
    return chosen;
}

} // namespace

QFont UiFonts::named(const QString& name, qreal pixelSize)
{
    const bool bold = name.endsWith(QLatin1String(" Bold"));
    const std::optional<QString> family = familyForName(name);
    if (!family)
        return bold ? boldSystem(pixelSize) : system(pixelSize);
    QFont font(*family);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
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
