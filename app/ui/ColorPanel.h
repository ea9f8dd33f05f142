#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QColorDialog;

namespace app {

// The process's one colour chooser: a non-modal top-level QColorDialog that
// every panel with colours shares. A panel makes itself the target and
// hears each colour the user picks; the last target set wins, so one
// panel's colours never reach another. Closing the window (its close box,
// Escape, or `close`) reports `willClose` before it goes.
//
// Reached only through `sharedColorPanel`, which makes it on first use and
// keeps it for the life of the process. Main thread only.
class ColorPanel : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(const QColor& color)>;

    static ColorPanel& sharedColorPanel();
    ~ColorPanel() override;

    // The chooser window, made on first call.
    QColorDialog* window();
    // Whether `widget` is the chooser window.
    bool isColorPanel(const QWidget* widget) const;

    QColor color() const;
    // Shows `color` without reporting it to the target.
    void setColor(const QColor& color);
    // Whether the chooser offers an opacity control; without one the colours
    // it reports are opaque.
    void setShowsAlpha(bool shows);
    bool showsAlpha() const;

    // `action` hears each colour picked while `target` lives and stays the
    // target. A null target clears it.
    void setTarget(QObject* target, Action action);
    QObject* target() const { return m_target; }
    // Clears the target when it is `target`: a panel going away lets go.
    void releaseTarget(const QObject* target);

    // Centres the window on the screen it is on.
    void center();
    // Shows the window and brings it to the front.
    void orderFront();
    bool isVisible() const;
    void close();

signals:
    // The window is about to close.
    void willClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColorPanel() = default;
    void colorPicked(const QColor& color);

    QPointer<QColorDialog> m_window;
    QPointer<QObject> m_target;
    Action m_action;
    bool m_settingColor = false;
};

} // namespace app
