#include "app/ui/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app::ScreenPlacement {

QRect frameInside(const std::optional<QRect>& current, QSize size, const QRect& area)
{
    if (current && (area.isEmpty() || area.contains(*current)))
        return *current;
    QRect placed(QPoint(), area.isEmpty() ? size : size.boundedTo(area.size()));
    placed.moveCenter(area.center());
    return placed;
}

void keepOnScreenOf(QWidget* window, const QWidget* anchor)
{
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's edges are known once the window manager has framed the
    // window; before, the client area stands for the whole.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins edges(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    // A window never moved has no place of its own yet.
    const std::optional<QRect> current =
        window->testAttribute(Qt::WA_Moved) ? std::optional<QRect>(frame) : std::nullopt;
    const QRect placed = frameInside(current, frame.size(), screen->availableGeometry());
    if (placed == frame)
        return;
    window->resize((placed - edges).size().expandedTo(window->minimumSize()));
    window->move(placed.topLeft());
}

} // namespace app::ScreenPlacement
