#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QEvent;
class QMouseEvent;
class QWidget;
class QWindow;

namespace app {

// The picker's two event monitors.
// - Local: the mouse and key events of the program's own windows, seen before
//   the windows get them; the handler answers true to swallow one.
// - Global: pointer events meant for other programs. While the picker takes
//   input, a pointer grab on its host window brings them to the host as its
//   own events (so they reach the local handler too); while it only follows
//   the pointer (a recording runs), raw X events report moves and drags,
//   handed over as mouse-move events on the main thread.
// Owned by the picker; main thread only.
class PickerMonitors : public QObject
{
    Q_OBJECT

public:
    using LocalHandler = std::function<bool(QWindow* window, QEvent* event)>;
    using PointerHandler = std::function<void(const QMouseEvent& event)>;

    PickerMonitors(QWidget* view, LocalHandler local, PointerHandler global);
    ~PickerMonitors() override;

    // Each installs at most once; remove() undoes both.
    void install();
    void remove();
    bool isInstalled() const;

    // Taking input (grab and local events) or only following the pointer.
    void setTakingInput(bool taking);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMode();

    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
