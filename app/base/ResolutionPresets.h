#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace app {

// The named output resolutions that the export presets and the converter's
// parameter sets offer, in their fixed order: "Original", "4K Video",
// "HD 1080P", "HD 720P", "HD 640P", "HD 480P", "320P", "Custom". A named
// resolution stands for the shorter side of the output picture; "Original"
// keeps the picture's own size, and what "Custom" stands for is the user's
// of each set. "Original", "4K Video" and "Custom" are shown localised, and
// the localised text is the one compared.
//
// Stateless; thread-safe.
class ResolutionPresets
{
public:
    enum Preset {
        Original = 0,
        Video4K = 1,
        HD1080P = 2,
        HD720P = 3,
        HD640P = 4,
        HD480P = 5,
        P320 = 6,
        Custom = 7,
    };
    static constexpr int kCount = 8;

    ResolutionPresets() = delete;

    // The name as shown; empty outside the eight.
    static QString name(int preset);
    // The preset of a name as shown; -1 for any other text.
    static int presetNamed(const QString& name);
    // The shorter side of "4K Video" to "320P"; 0 for the others.
    static double shortSide(int preset);

    // The names worth offering for a picture: "Original" to "320P" ("Custom"
    // is never offered), less those above the picture's shorter side. A
    // zero size keeps all seven; "Original" and "320P" always stay.
    static QStringList namesForVideoSize(const QSizeF& size);
    // `size` scaled so that its shorter side becomes `side`, the other side
    // keeping the aspect ratio; each side rounded to the nearest whole number,
    // halves to the even one. A smaller picture is scaled up; an empty one
    // gives the zero size.
    static QSizeF scaledToShortSide(const QSizeF& size, double side);
};

} // namespace app
