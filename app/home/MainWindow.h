#pragma once

#include "platform/ui/TouchBar.h"

#include <QMainWindow>

#include <functional>
#include <memory>

namespace app {

class MainWindow;

// Who decides whether the home window may close (the application delegate).
class MainWindowDelegate
{
public:
    virtual ~MainWindowDelegate() = default;
    // Answering false keeps the window open; the delegate may hide it instead.
    virtual bool windowShouldClose(MainWindow* window) = 0;
};

// The home window. It hosts the home controller's view as its central
// widget and carries the application's main menu in its menu bar.
//
// There is one home window: the first one made. Setting it up closes every
// other window left open, lists it in the Window menu, gives the status item
// its show/hide handler and
// watches every window of the program for minimising (an application-wide
// event filter on window-state changes). A window made while the home window
// exists is a plain window that does none of this. The status item hears
// whether the home window is hidden or minimised whenever that may change.
//
// Its touch bar has a "record" popover (the home controller's device
// scrubber) and an "operate" item. Main thread only; owned by the
// application delegate.
class MainWindow : public QMainWindow, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    static inline const QString kRecordItemIdentifier = QStringLiteral("com.vidlark.record");
    static inline const QString kOperateItemIdentifier = QStringLiteral("com.vidlark.operate");
    static inline const QString kRecordDeviceItemIdentifier = QStringLiteral("com.vidlark.record.device");

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The home window, or null before it exists.
    static MainWindow* window();

    // Held without owning it; with none the window closes as usual.
    void setWindowDelegate(MainWindowDelegate* delegate) { m_delegate = delegate; }
    MainWindowDelegate* windowDelegate() const { return m_delegate; }

    // What puts the home controller's pop-ups away (its hiddenSubViews),
    // called when any window of the program is about to be minimised.
    void setSubViewsHider(std::function<void()> hider) { m_subViewsHider = std::move(hider); }

    void setVisible(bool visible) override;

    platform::TouchBar& touchBar();
    // The bar the "record" item opens: the device scrubber alone, made by
    // the home controller as this bar's delegate.
    platform::TouchBar& recordPopoverTouchBar() { return m_recordPopover; }
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;
    QWidget* recordTouchBar() const { return m_recordTouchBar; }
    QWidget* operateTouchBar() const { return m_operateTouchBar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initWindow();
    void showFromStatusItem(bool show);
    void windowWillMiniaturize(QWidget* window, Qt::WindowStates oldState);
    void reportHidden(bool miniaturized);

    MainWindowDelegate* m_delegate = nullptr;
    std::function<void()> m_subViewsHider;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    platform::TouchBar m_recordPopover;
    QWidget* m_recordTouchBar = nullptr;
    QWidget* m_operateTouchBar = nullptr;
};

} // namespace app
