#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The rules of the screen recorder's settings panel, kept apart from the
// window so that they can be checked on their own: the size presets, the
// quality and frame-rate menus, the best-resolution test and the panel's
// place beside the area.
//
// Areas and origins are in the recorder window's points, origin at its
// bottom-left corner, y up. Pixel sizes are points times the display scale,
// in single precision. Stateless; any thread.
class RecorderPanelRules
{
public:
    // Settings panel geometry.
    static constexpr qreal kPanelWidth = 656;
    static constexpr qreal kPanelGap = 5;
    // Panel width and gap: the room a side position needs.
    static constexpr qreal kPanelRoom = kPanelWidth + kPanelGap;
    // Shorter sides, in pixels, above which more quality or fewer rates apply.
    static constexpr qreal kSmallPixelSide = 720;
    static constexpr qreal kLargePixelSide = 1080;

    // Quality menu texts, in quality-index order.
    static const QStringList& allQualities();

    // Size menu ------------------------------------------------------------
    struct SizeChoice
    {
        QSizeF size;
        bool lock = false;
        QSizeF scale{1, 1};
    };

    // The size menu's entries for a recorder window of this size.
    static QStringList sizePresetTitles(const QSizeF& windowSize);
    // The entry that names this area: "Full Dedudo", a fixed size or "Custom".
    static QString sizeLabelFor(const QSizeF& area, const QSizeF& windowSize);
    // What a chosen entry asks for; a ratio entry ("16:9(...)") turns the
    // lock on with its two numbers, any unknown text with (1, 1).
    static SizeChoice sizeChoiceFor(const QString& title, const QSizeF& area, const QSizeF& windowSize);
    // The area for a ratio lock: the width kept within the limits, the height
    // from the ratio, rounded half to even.
    static QSizeF lockedSize(const QSizeF& scale, qreal areaWidth, const QSizeF& minSize,
                             const QSizeF& maxSize);

    // Quality and frame rate ----------------------------------------------
    // max(1, the screen's scale), in single precision.
    static float displayScale(qreal backingScaleFactor);
    // The area's shorter side in pixels.
    static float shorterPixelSide(const QSizeF& area, float scale);
    // "4K", "1080P", "720P" above 1080 pixels; the last two otherwise.
    static QStringList qualityEntriesFor(float shorterPixels);
    // The position of a quality text in allQualities(); -1 for another text.
    static int qualityIndexOf(const QString& text);
    // The box a window recording is fitted into at that quality index.
    static QSize qualityBox(int quality);
    // Whether a window recording asks for the best resolution: the box's
    // shorter side in pixels exceeds the picked area's in points.
    static bool needsBestResolution(int quality, const QSizeF& selectSize);

    struct RateMenu
    {
        QStringList entries;
        int defaultIndex = 0;
    };
    // Type index 0 is "Window Recording", any other "Custom area".
    static RateMenu rateMenuFor(int typeIndex, float shorterPixels, int quality);
    // The entry to select: the default on a reset or when `current` is gone.
    static int rateSelection(const RateMenu& menu, const QString& current, bool reset);
    // The leading number of an entry, truncated: "29.97fps" gives 29.
    static quint64 fpsFromEntry(const QString& entry);

    // Panel placement -------------------------------------------------------
    // The panel's origin beside area `r`, relative to the recorder window,
    // by the first side with room; nothing when no side has room.
    static std::optional<QPointF> panelOrigin(const QRectF& r, const QSizeF& windowSize, qreal panelHeight);
    // An origin kept inside the recorder window.
    static QPointF clampedPanelOrigin(const QPointF& origin, const QSizeF& windowSize,
                                      const QSizeF& panelSize);
};

} // namespace app
