#pragma once

#include "app/ui/AttributedString.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The rules of a running screen recording that do not need its window: the
// control bar's place beside the area, the time text, the length stop, the
// countdown's hint line and the crop handed to the capture engine.
//
// Areas and origins are in the recorder window's points, origin at its
// bottom-left corner, y up, unless a name says otherwise. Stateless; any
// thread except hintLine (fonts), which runs on the main thread.
class RecordingControlRules
{
public:
    // Gap between the control bar and the area.
    static constexpr qreal kBarGap = 5;

    // The control bar's origin around area `r` in a window of `windowSize`,
    // relative to that window; nothing when the bar is to be hidden. Inside
    // the area it is only placed for a window recording.
    static std::optional<QPointF> controlBarOrigin(const QRectF& r, const QSizeF& windowSize,
                                                   const QSizeF& barSize, bool windowRecording);

    // The seconds to show: the whole seconds recorded, or, with a length
    // limit (1 s or more), the whole seconds left of it.
    static quint64 shownSeconds(float duration, qint64 recordDuration);
    // "hh:mm:ss" of shownSeconds.
    static QString timeText(float duration, qint64 recordDuration);
    // A length limit is reached once the whole seconds recorded reach it.
    static bool lengthReached(float duration, qint64 recordDuration);

    // The countdown's hint line: the hot key as the user reads it in the
    // accent colour, before " Pause/Resume Recording" (pause) or
    // " Start/Stop Recording", the rest in white, all at 14 points.
    static AttributedString hintLine(const QString& keys, bool pause);

    // The crop of a display recording in the display's pixels, origin at its
    // top-left corner, from the picked area; none (empty) for a pick of the
    // whole window, which records the whole display.
    static QRectF displayCrop(const QRectF& selectRect, const QSizeF& windowSize, qreal devicePixelRatio);
};

} // namespace app
