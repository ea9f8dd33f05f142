#pragma once

#include <QMainWindow>
#include <QPointer>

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

// The home window. It carries the application's main menu in its menu bar;
// its tool cards come with the home controller. Main thread only; owned by
// the application delegate.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Held without owning it; with none the window closes as usual.
    void setWindowDelegate(MainWindowDelegate* delegate) { m_delegate = delegate; }
    MainWindowDelegate* windowDelegate() const { return m_delegate; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindowDelegate* m_delegate = nullptr;
};

} // namespace app
