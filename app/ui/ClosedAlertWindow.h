#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSystemTrayIcon;
namespace Ui {
class ClosedAlertWindow;
}

namespace app {

// The warning shown when the window being recorded has been minimised (the
// recording is already paused). "Resume Recording" reports 0, "Close" 1 and
// the round close button 2. With "Don't show next time" ticked, the first two
// become the permanent answer, read back through `didChooseContinue` and
// `didChoosePause`.
//
// The class keeps one shared warning; a warning that closes through one of
// its buttons or `hidden` is released (deleted), so the next `window()`
// starts fresh. One that its owner merely closes stays shared. Callers hold
// it weakly (QPointer). Main thread only.
class ClosedAlertWindow : public QWidget
{
    Q_OBJECT

public:
    enum Result : int { ResumeResult = 0, CloseResult = 1, CloseButtonResult = 2 };
    using Hander = std::function<void(int result)>;

    static ClosedAlertWindow* window();
    static bool didChooseContinue();
    static bool didChoosePause();
    ~ClosedAlertWindow() override;

    // Widths of the two text buttons for their measured titles; the second
    // sits 12 to the left of the first, which keeps its right edge.
    static qreal buttonWidthFor(qreal titleWidth);

    void setAlertString(const QString& text);
    QString alertString() const { return m_alertString; }
    void setHander(Hander hander) { m_hander = std::move(hander); }
    bool isCheck() const { return m_isCheck; }
    void setIsCheck(bool check);

    void checkAction();
    void installAction();
    void hiddenAction();
    void closeAction();
    void showForMenu(QSystemTrayIcon* statusItem);
    void hidden();

    QLabel* alertLbl() const;
    QPushButton* continueBtn() const;
    QPushButton* cancelBtn() const;
    QPushButton* closeBtn() const;
    QPushButton* checkBtn() const;

private:
    ClosedAlertWindow();
    void finish(int result);
    void release();

    std::unique_ptr<Ui::ClosedAlertWindow> ui;
    QString m_alertString;
    Hander m_hander;
    bool m_isCheck = false;
};

} // namespace app
