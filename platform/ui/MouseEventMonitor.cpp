#include "platform/ui/MouseEventMonitor.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <vector>

namespace platform {

struct MouseMonitorToken::Entry
{
    bool global = false;
    MouseEventKinds kinds;
    MouseEventMonitor::LocalHandler local;
    MouseEventMonitor::GlobalHandler globalHandler;
    bool active = true;
};

namespace {

// Through Qt's own map of native window ids: a scan of the top-level widgets
// walks every widget of the application, on every pointer move. A window
// without a native one has received nothing from the window system; a
// native child widget's window is no top-level widget's.
QWidget* topLevelWidgetFor(QWindow* window)
{
    if (!window || !window->handle())
        return nullptr;
    QWidget* widget = QWidget::find(window->winId());
    return widget && widget->isWindow() && widget->windowHandle() == window ? widget : nullptr;
}

// One filter on the application object serves every monitor. It looks only at
// events addressed to windows, so each click is seen once, before the window
// hands it on to the widget under the pointer.
class MonitorHub : public QObject
{
public:
    static MonitorHub& instance()
    {
        static MonitorHub* hub = new MonitorHub;
        return *hub;
    }

    void add(const std::shared_ptr<MouseMonitorToken::Entry>& entry)
    {
        prune();
        m_entries.push_back(entry);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        const auto kind = kindOf(event);
        if (!kind)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        MouseEvent info;
        info.kind = *kind;
        info.window = static_cast<QWindow*>(watched);
        info.widget = topLevelWidgetFor(info.window);
        info.windowPos = mouse->position();
        info.globalPos = mouse->globalPosition();
        // Copied, so that handlers may add and remove monitors.
        const auto entries = m_entries;
        for (const auto& entry : entries) {
            if (entry->active && !entry->global && entry->kinds.testFlag(*kind) && entry->local(info))
                return true;
        }
        return false;
    }

private:
    MonitorHub()
    {
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState state) {
                             if (state != Qt::ApplicationActive)
                                 deactivated();
                         });
    }

    static std::optional<MouseEventKind> kindOf(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return MouseEventKind::LeftDown;
            return std::nullopt;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return MouseEventKind::LeftUp;
            return std::nullopt;
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
                return MouseEventKind::LeftDragged;
            return MouseEventKind::Moved;
        default:
            return std::nullopt;
        }
    }

    void deactivated()
    {
        MouseEvent info;
        info.kind = MouseEventKind::LeftDown;
        info.globalPos = QCursor::pos();
        info.windowPos = info.globalPos;
        const auto entries = m_entries;
        for (const auto& entry : entries) {
            if (entry->active && entry->global && entry->kinds.testFlag(MouseEventKind::LeftDown))
                entry->globalHandler(info);
        }
    }

    void prune()
    {
        std::erase_if(m_entries, [](const auto& entry) { return !entry->active; });
    }

    std::vector<std::shared_ptr<MouseMonitorToken::Entry>> m_entries;
};

} // namespace

MouseMonitorToken::MouseMonitorToken(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}

MouseMonitorToken& MouseMonitorToken::operator=(MouseMonitorToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

MouseMonitorToken::~MouseMonitorToken()
{
    reset();
}

void MouseMonitorToken::reset()
{
    if (m_entry)
        m_entry->active = false;
    m_entry.reset();
}

bool MouseMonitorToken::isActive() const
{
    return m_entry && m_entry->active;
}

MouseMonitorToken MouseEventMonitor::addLocalMonitor(MouseEventKinds kinds, LocalHandler handler)
{
    auto entry = std::make_shared<MouseMonitorToken::Entry>();
    entry->kinds = kinds;
    entry->local = std::move(handler);
    MonitorHub::instance().add(entry);
    return MouseMonitorToken(entry);
}

MouseMonitorToken MouseEventMonitor::addGlobalMonitor(MouseEventKinds kinds, GlobalHandler handler)
{
    auto entry = std::make_shared<MouseMonitorToken::Entry>();
    entry->global = true;
    entry->kinds = kinds;
    entry->globalHandler = std::move(handler);
    MonitorHub::instance().add(entry);
    return MouseMonitorToken(entry);
}

} // namespace platform
