#include "app/ui/ColorPanel.h"

#include <QColorDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace app {

ColorPanel& ColorPanel::sharedColorPanel()
{
    static ColorPanel panel;
    return panel;
}

// The window lives as long as the application object, which takes its
// top-level widgets with it.
ColorPanel::~ColorPanel() = default;

QColorDialog* ColorPanel::window()
{
    if (!m_window) {
        m_window = new QColorDialog;
        // Colours apply as they are picked, so the chooser has no buttons
        // to confirm them and blocks nothing.
        m_window->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        m_window->setModal(false);
        m_window->setWindowTitle(QStringLiteral("Colors"));
        m_window->installEventFilter(this);
        connect(m_window, &QColorDialog::currentColorChanged, this, &ColorPanel::colorPicked);
    }
    return m_window;
}

bool ColorPanel::isColorPanel(const QWidget* widget) const
{
    return widget && widget == m_window;
}

QColor ColorPanel::color() const
{
    return m_window ? m_window->currentColor() : QColor(Qt::white);
}

void ColorPanel::setColor(const QColor& color)
{
    m_settingColor = true;
    window()->setCurrentColor(color);
    m_settingColor = false;
}

void ColorPanel::setShowsAlpha(bool shows)
{
    // Dropping the opacity control makes the colour opaque: not a pick.
    m_settingColor = true;
    window()->setOption(QColorDialog::ShowAlphaChannel, shows);
    m_settingColor = false;
}

bool ColorPanel::showsAlpha() const
{
    return m_window && m_window->testOption(QColorDialog::ShowAlphaChannel);
}

void ColorPanel::setTarget(QObject* target, Action action)
{
    m_target = target;
    m_action = target ? std::move(action) : Action();
}

void ColorPanel::releaseTarget(const QObject* target)
{
    if (m_target == target)
        setTarget(nullptr, {});
}

void ColorPanel::center()
{
    QColorDialog* panel = window();
    const QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = panel->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    panel->move(frame.topLeft());
}

void ColorPanel::orderFront()
{
    QColorDialog* panel = window();
    panel->show();
    panel->raise();
    panel->activateWindow();
}

bool ColorPanel::isVisible() const
{
    return m_window && m_window->isVisible();
}

void ColorPanel::close()
{
    if (m_window)
        m_window->close();
}

bool ColorPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Escape rejects the dialog (it hides without a close event); both ways
    // out pass here.
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous())
        emit willClose();
    return QObject::eventFilter(watched, event);
}

void ColorPanel::colorPicked(const QColor& color)
{
    if (m_settingColor || !m_target || !m_action)
        return;
    m_action(showsAlpha() ? color : QColor(color.red(), color.green(), color.blue()));
}

} // namespace app
