#include "app/recorders/RecordingControlRules.h"

#include "app/ui/HexColors.h"
#include "app/ui/UiFonts.h"
#include "platform/foundation/Localized.h"

#include <algorithm>

namespace app {

std::optional<QPointF> RecordingControlRules::controlBarOrigin(const QRectF& r, const QSizeF& windowSize,
                                                               const QSizeF& barSize, bool windowRecording)
{
    const qreal cw = barSize.width(), ch = barSize.height();
    const qreal W = windowSize.width(), H = windowSize.height();
    const qreal maxX = r.x() + r.width(), maxY = r.y() + r.height();
    const qreal rightAligned = std::min(maxX, W) - cw - kBarGap;
    const qreal aboveBottom = std::max(0.0, r.y()) + kBarGap;
    if (r.y() > ch + kBarGap)
        return QPointF(rightAligned, r.y() - ch - kBarGap);
    if (H - maxY > ch + kBarGap)
        return QPointF(rightAligned, maxY + kBarGap);
    if (r.x() > cw + kBarGap)
        return QPointF(r.x() - cw - kBarGap, aboveBottom);
    if (W - maxX > cw + kBarGap)
        return QPointF(std::min(maxX, W) + kBarGap, aboveBottom);
    if (r.height() > ch + kBarGap && r.width() > cw + kBarGap && windowRecording)
        return QPointF(rightAligned, aboveBottom);
    return std::nullopt;
}

quint64 RecordingControlRules::shownSeconds(float duration, qint64 recordDuration)
{
    const quint64 elapsed = duration > 0 ? quint64(duration) : 0;
    if (recordDuration < 1)
        return elapsed;
    const quint64 limit = quint64(recordDuration);
    return limit - std::min(elapsed, limit);
}

QString RecordingControlRules::timeText(float duration, qint64 recordDuration)
{
    const quint64 t = shownSeconds(duration, recordDuration);
    return QStringLiteral("%1:%2:%3")
        .arg(t / 3600, 2, 10, QLatin1Char('0'))
        .arg((t % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(t % 60, 2, 10, QLatin1Char('0'));
}

bool RecordingControlRules::lengthReached(float duration, qint64 recordDuration)
{
    const quint64 elapsed = duration > 0 ? quint64(duration) : 0;
    return recordDuration > 0 && elapsed >= quint64(recordDuration);
}

AttributedString RecordingControlRules::hintLine(const QString& joined, bool pause)
{
    const QString format = pause ? platform::localized("%@ Pause/Resume Recording")
                                 : platform::localized("%@ Start/Stop Recording");
    const QString text = QString(format).replace(QStringLiteral("%@"), joined);
    const QFont font = UiFonts::system(14);
    AttributedString line(text, TextAttributes{font, QColor(Qt::white)});
    if (!joined.isEmpty()) {
        const qsizetype at = text.indexOf(joined);
        line.setAttributes(at, joined.length(), TextAttributes{font, HexColors::hex("#3B99FC")});
    }
    return line;
}

QRectF RecordingControlRules::displayCrop(const QRectF& selectRect, const QSizeF& windowSize,
                                          qreal devicePixelRatio)
{
    if (selectRect == QRectF(QPointF(0, 0), windowSize))
        return {};
    const QRectF topLeft(selectRect.x(), windowSize.height() - selectRect.y() - selectRect.height(),
                         selectRect.width(), selectRect.height());
    return {topLeft.x() * devicePixelRatio, topLeft.y() * devicePixelRatio,
            topLeft.width() * devicePixelRatio, topLeft.height() * devicePixelRatio};
}

} // namespace app
