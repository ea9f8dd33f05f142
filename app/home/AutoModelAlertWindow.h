#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QLabel;
class QPushButton;
class QResizeEvent;
namespace Ui {
class AutoModelAlertWindow;
}

namespace app {

// The small dark window that tells the user what Auto recording mode does,
// shown over the preferences window when Auto is chosen there. It closes
// with "OK" and reports nothing.
//
// The class keeps one shared window; "OK", `hidden` and the window's own
// close detach it from its parent window and release it, so the next
// window() makes a fresh one. Callers hold it weakly (QPointer). Main thread
// only.
class AutoModelAlertWindow : public QWidget
{
    Q_OBJECT

public:
    // The shared window, made on first use.
    static AutoModelAlertWindow* window();
    ~AutoModelAlertWindow() override;

    QString alertString() const { return m_alertString; }
    // Shows the text and resizes the window about its centre so that the
    // text, measured within the label's width, fits with the margins around
    // it as laid out.
    void setAlertString(const QString& text);

    // "OK" and `hidden` close the window; closing detaches it from its
    // parent window.
    void hiddenAction();
    void hidden();

    QLabel* alertLbl() const;
    QPushButton* doneBtn() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The text follows the window's size; "OK" stays centred at the bottom.
    void resizeEvent(QResizeEvent* event) override;

private:
    AutoModelAlertWindow();
    void layOutContent(const QSize& size);
    // Drops the shared instance and the parent window (windowShouldClose).
    void detach();

    std::unique_ptr<Ui::AutoModelAlertWindow> ui;
    QString m_alertString;
    QMargins m_labelMargins;
    int m_doneBottomOffset = 0;
};

} // namespace app
