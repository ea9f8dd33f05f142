#pragma once

#include <QWidget>

#include <memory>

namespace app {

// A pale yellow outline marking a place (2-point border "#FFFFA9", rounded
// corners, clear inside). Main thread only.
class OccupancyView : public QWidget
{
    Q_OBJECT

public:
    // A new 100 × 100 view, owned by the caller.
    static std::unique_ptr<OccupancyView> view();
    explicit OccupancyView(QWidget* parent = nullptr);
};

} // namespace app
