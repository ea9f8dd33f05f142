#pragma once

#include "engine/model/ZTSubtitle.h"
#include "engine/model/ZTSubtitleItem.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/LayerView.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace engine {

// The item a subtitle strip shows at `currentTime` seconds, or null. Items
// are looked up 0.2 s ahead so that a line appears slightly before its start.
// First the last item in list order that covers that time (an `end` of 0 is
// open-ended); failing that, among the items starting no later than 0.1 s
// after it and ending no earlier than 0.1 s before it (never before 1 s), the
// one whose start or end lies nearest, the later one on a tie. The second
// pass bridges the small gaps between items that players leave when a tick
// falls just outside both.
ZTSubtitleItemPtr lyricItemForTime(const QList<ZTSubtitleItemPtr>& items, double currentTime);

// The subtitle strip: one subtitle item in two centred lines over a picture,
// the main line above a smaller second line. Given a document and a time it
// picks the item to show and places itself at the top, the middle or the
// bottom of its superview; export sets items directly and takes an image of
// the strip.
//
// The text is centred in a text area `widthConstr()` wide, centred in the
// strip; the two lines together sit in the strip's vertical middle.
//
// Main thread, except `setSubtitleItem` and `subtitleItem`, which any thread
// may call, and a strip outside any window, which the one thread that made
// it may use throughout. Whoever makes a strip owns it.
class LyricView : public platform::LayerView
{
    Q_OBJECT

public:
    // Values of `alignmentType`.
    enum Alignment : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

    // A new strip: 480 x 80 with a 460-wide text area, white text of the
    // default family at 26 and 15 points, at the bottom, scale 1, nothing shown.
    static std::unique_ptr<LyricView> view();

    LyricView();

    // The main line's font (`font`) and the second line's (`subFont`).
    QFont font() const { return m_font; }
    // The font at its point size times `scale`; a font that cannot be made at
    // that size (no positive point size) leaves the main line's font as it is.
    void setFont(const QFont& font);
    QFont subFont() const { return m_subFont; }
    // As `setFont`, but a font that cannot be made gives the second line the
    // main line's font.
    void setSubFont(const QFont& font);
    // The default look's fonts in the system's general family: 26 and 15 points.
    void useSystemFonts();
    // A subtitle style's font for the main line, and 0.65 of its size for the
    // second.
    void setStyleFont(const QFont& font);
    QColor color() const { return m_color; }
    // Both lines' colour; an invalid colour leaves both with the main line's.
    void setColor(const QColor& color);
    float scale() const { return m_scale; }
    // Applies to later `setFont` and `setSubFont` calls only.
    void setScale(float scale) { m_scale = scale; }

    ZTSubtitlePtr subtitle() const { return m_subtitle; }
    // Nothing changes on screen until the next `setCurrentTime`.
    void setSubtitle(ZTSubtitlePtr subtitle) { m_subtitle = std::move(subtitle); }
    double currentTime() const { return m_currentTime; }
    // With a document, shows the item for the time (`updateSubtitle`).
    void setCurrentTime(double currentTime);
    // Picks the document's item for `currentTime` and shows it.
    void updateSubtitle();

    ZTSubtitleItemPtr subtitleItem() const { return m_subtitleItem.copy(); }
    // Stores the item at once and shows its lines on the main thread (at once
    // when called there); null clears both lines. Each call shows the item it
    // was given, whatever calls follow before the main thread gets to it.
    void setSubtitleItem(ZTSubtitleItemPtr item);
    // Stores the item and shows its lines at once, on the calling thread: for
    // a strip that no window shows and that one thread makes, fills and
    // draws into an image (export burns subtitles in off the main thread).
    void showSubtitleItemNow(ZTSubtitleItemPtr item);
    // The lines on screen.
    QString text() const { return m_text; }
    QString subText() const { return m_subText; }

    std::int32_t alignmentType() const { return m_alignmentType; }
    void setAlignmentType(std::int32_t alignmentType);
    // Moves the strip vertically in its superview by `alignmentType`: top,
    // middle or bottom; other values leave it where it is.
    void updateAlignment();

    // The text area's width.
    double widthConstr() const { return m_widthConstr; }
    // Fits the text area to a strip `width` wide, 10 points in from each side.
    void changeWidth(float width);

    // The strip as it is drawn now, at its bounds' size.
    QImage screenShotImage();

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    void showLines(const ZTSubtitleItemPtr& item);

    QFont m_font;
    QFont m_subFont;
    QColor m_color = Qt::white;
    float m_scale = 1.0f;
    ZTSubtitlePtr m_subtitle;
    platform::Guarded<ZTSubtitleItemPtr> m_subtitleItem;
    QString m_text;
    QString m_subText;
    double m_currentTime = 0;
    std::int32_t m_alignmentType = Bottom;
    double m_widthConstr = 460;
};

} // namespace engine
