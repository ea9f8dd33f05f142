#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QAbstractButton;
class QWidget;

namespace app {

// Holds a window still while a long job of it runs (muxing, a GIF, a
// compression): closing is ignored, minimising is undone, the size is fixed
// and the window's buttons are disabled. Letting go puts back the sizes and
// enables again exactly the buttons that were enabled before, whether the job
// ended well or not. A window gone meanwhile is simply not touched.
//
// Owned by whoever runs the job (ExportProgressPanel holds one while it is a
// job's sheet). Main thread only.
class WindowJobLock : public QObject
{
public:
    enum class Buttons { Disable, Keep };

    explicit WindowJobLock(QWidget* window, Buttons buttons = Buttons::Disable);
    ~WindowJobLock() override;
    WindowJobLock(const WindowJobLock&) = delete;
    WindowJobLock& operator=(const WindowJobLock&) = delete;

    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QSize m_minimumSize;
    QSize m_maximumSize;
    QList<QPointer<QAbstractButton>> m_disabledButtons;
};

} // namespace app
