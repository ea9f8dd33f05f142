#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace engine {

// Fonts by family and face, as the desktop's font configuration offers them.
// A font keeps the family it was asked for even when that family is not
// installed: drawing then falls back to a similar face, and the name is
// written back unchanged, so a subtitle file made elsewhere keeps its fonts.
// Thread-safe once a QGuiApplication exists.

// One face of a family.
struct FontFace
{
    QString family;
    QString styleName; // "Bold", "Oblique", "Condensed Bold Oblique", ...
    int weight = QFont::Normal;
    bool bold = false;
    bool italic = false;
};

// The installed faces of a family; empty when it is not installed.
QList<FontFace> fontFacesOfFamily(const QString& family);

// The family `font` is drawn in: the installed family the font
// configuration picks for it ("Nimbus Sans" where that stands in for
// "Helvetica"), named without the foundry Qt tags some names with.
QString drawnFontFamily(const QFont& font);

// The installed families a text can be set in, each once, named without
// foundry tags, in alphabetical order, as they were at the first call. Names
// that only stand for another family ("Sans Serif", "Monospace") are not
// among them.
QStringList installedFontFamilies();

// The face of `family` that is bold exactly when `bold` and italic exactly
// when `italic`, at `pointSize` (the default size when not above 0). Without
// such a face the family's regular font with the weight and slant asked for.
QFont fontWithFamily(const QString& family, double pointSize, bool bold = false, bool italic = false);

// The desktop's standard interface font, at `pointSize` when above 0.
QFont systemFont(double pointSize = 0);

// Whether a font draws bold (by weight or by the name of its face) or
// slanted.
bool fontIsBold(const QFont& font);
bool fontIsItalic(const QFont& font);

// The point size, or the pixel size for fonts sized in pixels.
double fontSize(const QFont& font);

} // namespace engine
