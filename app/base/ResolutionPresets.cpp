#include "app/base/ResolutionPresets.h"

#include "platform/foundation/Localized.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

struct PresetEntry
{
    const char* name;
    bool localised;
    double shortSide;
};

constexpr PresetEntry kPresets[ResolutionPresets::kCount] = {
    {"Original", true, 0},  {"4K Video", true, 2160}, {"HD 1080P", false, 1080}, {"HD 720P", false, 720},
    {"HD 640P", false, 640}, {"HD 480P", false, 480},  {"320P", false, 320},      {"Custom", true, 0},
};

} // namespace

QString ResolutionPresets::name(int preset)
{
    if (preset < 0 || preset >= kCount)
        return {};
    const PresetEntry& entry = kPresets[preset];
    return entry.localised ? platform::localized(entry.name) : QString::fromLatin1(entry.name);
}

int ResolutionPresets::presetNamed(const QString& name)
{
    for (int preset = 0; preset < kCount; ++preset) {
        if (ResolutionPresets::name(preset) == name)
            return preset;
    }
    return -1;
}

double ResolutionPresets::shortSide(int preset)
{
    return preset >= 0 && preset < kCount ? kPresets[preset].shortSide : 0;
}

QStringList ResolutionPresets::namesForVideoSize(const QSizeF& size)
{
    QStringList names;
    const bool zero = size.width() == 0 && size.height() == 0;
    const float shorter = float(std::min(size.width(), size.height()));
    for (int preset = Original; preset <= P320; ++preset) {
        const bool above = preset != Original && preset != P320 && shorter < float(kPresets[preset].shortSide);
        if (zero || !above)
            names << name(preset);
    }
    return names;
}

QSizeF ResolutionPresets::scaledToShortSide(const QSizeF& size, double side)
{
    const double factor = std::min(size.width() / side, size.height() / side);
    // An empty picture has no aspect ratio to keep.
    if (!(factor > 0) || !std::isfinite(factor))
        return {0, 0};
    return {std::nearbyint(size.width() / factor), std::nearbyint(size.height() / factor)};
}

} // namespace app
