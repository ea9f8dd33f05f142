#include "engine/model/FontFaces.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QSet>

namespace engine {

namespace {

bool styleNameIsBold(const QString& style)
{
    return style.contains(QLatin1String("Bold"), Qt::CaseInsensitive) ||
           style.contains(QLatin1String("Emphasized"), Qt::CaseInsensitive);
}

bool styleNameIsItalic(const QString& style)
{
    return style.contains(QLatin1String("Italic"), Qt::CaseInsensitive) ||
           style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
}

// Qt names a family that several foundries make "Family [Foundry]".
QString withoutFoundry(QString family)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return family.remove(foundry);
}

void applySize(QFont& font, double pointSize)
{
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
}

} // namespace

QList<FontFace> fontFacesOfFamily(const QString& family)
{
    QList<FontFace> faces;
    if (family.isEmpty())
        return faces;
    for (const QString& style : QFontDatabase::styles(family)) {
        FontFace face;
        face.family = family;
        face.styleName = style;
        face.weight = QFontDatabase::weight(family, style);
        face.bold = QFontDatabase::bold(family, style) || styleNameIsBold(style);
        face.italic = QFontDatabase::italic(family, style) || styleNameIsItalic(style);
        faces << face;
    }
    return faces;
}

QString drawnFontFamily(const QFont& font)
{
    return withoutFoundry(QFontInfo(font).family());
}

QStringList installedFontFamilies()
{
    // Read once a run: telling a family from a name that stands for another
    // asks the font configuration for each name, which takes a while.
    static const QStringList families = [] {
        QStringList found;
        QSet<QString> seen;
        for (const QString& tagged : QFontDatabase::families()) {
            const QString family = withoutFoundry(tagged);
            if (seen.contains(family) || QFontDatabase::isPrivateFamily(tagged))
                continue;
            seen.insert(family);
            if (drawnFontFamily(QFont(family)) == family)
                found << family;
        }
        found.sort(Qt::CaseInsensitive);
        return found;
    }();
    return families;
}

QFont fontWithFamily(const QString& family, double pointSize, bool bold, bool italic)
{
    for (const FontFace& face : fontFacesOfFamily(family)) {
        // Plain widths only: a condensed face is not what a bold tag asks for.
        if (face.bold != bold || face.italic != italic || face.styleName.contains(QLatin1String("Condensed")))
            continue;
        QFont font = QFontDatabase::font(family, face.styleName, 12);
        font.setFamily(family);
        applySize(font, pointSize);
        return font;
    }
    QFont font(family);
    applySize(font, pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont systemFont(double pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    applySize(font, pointSize);
    return font;
}

bool fontIsBold(const QFont& font)
{
    return font.bold() || styleNameIsBold(font.styleName());
}

bool fontIsItalic(const QFont& font)
{
    return font.italic() || styleNameIsItalic(font.styleName());
}

double fontSize(const QFont& font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
}

} // namespace engine
