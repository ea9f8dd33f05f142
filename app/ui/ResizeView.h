#pragma once

#include <QWidget>

namespace app {

// A view that layout files place where a window is resized from (a grip
// area). It draws nothing of its own, only what a plain view draws, so the
// window shows through it. Owned by its Qt parent; main thread only.
class ResizeView : public QWidget
{
    Q_OBJECT

public:
    explicit ResizeView(QWidget* parent = nullptr);
};

} // namespace app
