#pragma once

#include "app/recorders/RecorderSurroundings.h"

#include <QList>

#include <utility>

namespace app {

// Stands in for the home's status item: keeps the times a recorder window
// shows in its entry, as (seconds, kind).
class RecordedTimesStatusItem : public RecordingStatusItem
{
public:
    QPointF mainItemOrigin() const override { return mainDisplayCorner(); }
    QRectF moveViewFrame() const override { return {}; }
    void setEnabled(bool) override {}
    void setScreenRecording(bool) override {}
    void setScreenPausing(bool) override {}
    void setIsTimerView(bool) override {}
    bool isTimerView() const override { return false; }
    void updateRecordTime(quint64 seconds, int type) override { times.append({seconds, type}); }

    QList<std::pair<quint64, int>> times;
};

} // namespace app
