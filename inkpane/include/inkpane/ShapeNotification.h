#pragma once

#include "inkpane/InkpaneExport.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <vector>

namespace inkpane {

// Posted with the points of a shape to draw; the user info holds them under
// kShapePointsKey as a QVariantList of QPointF.
inline constexpr char kNeedDrawShapeNotification[] = "NeedDrawShapeNotification";
inline constexpr char kShapePointsKey[] = "ShapePoints";

// Inkpane's own list of notification observers. Observers are called on the
// posting thread, in the order they were added.
class INKPANE_EXPORT ShapeNotificationCenter
{
public:
    using Observer = std::function<void(const QVariantMap& userInfo)>;

    static ShapeNotificationCenter& defaultCenter();

    // Answers a token for removeObserver.
    int addObserver(const QString& name, Observer observer);
    void removeObserver(int token);
    void postNotification(const QString& name, const QVariantMap& userInfo);

private:
    struct Entry
    {
        int token = 0;
        QString name;
        Observer observer;
    };

    std::mutex m_mutex;
    std::vector<Entry> m_observers;
    int m_nextToken = 1;
};

} // namespace inkpane
