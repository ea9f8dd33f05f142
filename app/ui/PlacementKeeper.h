#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace app {

// Keeps a frameless window at the place the program gave it.
//
// A window manager that is slow to take a new window (a busy machine) may
// report the window at the corner of the screen for a moment while it frames
// it, and never report the real place afterwards: the window shows where it
// was put, but Qt believes it sits at the corner, so everything that maps
// points through it (pointer positions, child windows that follow it,
// callouts placed from it) goes wrong. Putting the window back where the
// program placed it makes the window manager confirm the place.
//
// Only moves that come from the window system and leave the program's place
// are undone, a few times per showing, so that a window manager that insists
// on its own place (keeping a window on the screen) is not fought without
// end. Moves made by the program (its own placement, child windows following
// their parent) become the new place. Meant for frameless windows, which only
// the program moves; a framed window is the user's to move.
//
// Owned by its window. Main thread only.
class PlacementKeeper : public QObject
{
    Q_OBJECT

public:
    // Installs a keeper on `window` unless it has one.
    static void keep(QWidget* window);
    static bool isKept(const QWidget* window);

    static constexpr int kMaxCorrectionsPerShowing = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PlacementKeeper(QWidget* window);

    QWidget* m_window;
    QPoint m_place;
    int m_corrections = 0;
    bool m_correctionPending = false;
};

} // namespace app
