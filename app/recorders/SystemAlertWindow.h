#pragma once

#include <QMargins>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QResizeEvent;
namespace Ui {
class SystemAlertWindow;
}

namespace app {

// The alert that offers to install or update the virtual audio device when
// the computer's own sound is to be recorded and the device is missing. When
// one of the known virtual devices is among the sound inputs it offers
// "Update Now" for a new driver, otherwise "Fix Now" for a missing sound
// card; which is decided once, when the alert is made. The alert installs
// nothing: it reports the choice to its caller, 0 for the install button,
// 1 for "Cancel" and 2 for the close button.
//
// The class keeps one shared alert. A button or `hidden` closes it and
// releases it (deleteLater), so the next `window()` makes a new one and looks
// at the devices again; callers hold it weakly (QPointer) and show it with
// show(). It may appear only once the launch's background work is done
// (canPopWindow), so that it never covers the home window while the program
// is still starting. Main thread only, but for the canPopWindow switch.
class SystemAlertWindow : public QWidget
{
    Q_OBJECT

public:
    enum Code : int { InstallCode = 0, HiddenCode = 1, CloseCode = 2 };
    using Hander = std::function<void(int code)>;

    // The shared alert, made on first use.
    static SystemAlertWindow* window();
    ~SystemAlertWindow() override;

    // Starts false. Thread-safe: the launch sets it from a worker thread.
    static void setCanPopWindow(bool canPop);
    static bool canPopWindow();

    // The names of the virtual audio devices the alert recognises: ours,
    // earlier and current, and those of other makers.
    static const QStringList& knownDriverNames();
    // True when one of the names is a known one, compared whole and exactly.
    static bool hasKnownDriver(const QStringList& deviceNames);

    void setHander(Hander hander) { m_hander = std::move(hander); }
    QString alertString() const { return m_alertString; }
    // Shows the message and resizes the alert to it about its centre, the
    // margins around the message staying as laid out.
    void setAlertString(const QString& text);
    // Closes and releases the alert without reporting.
    void hidden();

    void installAction();
    void hiddenAction();
    void closeAction();

    QLabel* alertLbl() const;
    QPushButton* installBtn() const;
    QPushButton* cancelBtn() const;
    QPushButton* closeBtn() const;

protected:
    // The message follows the alert's size; the buttons keep their distances
    // to the right and bottom edges.
    void resizeEvent(QResizeEvent* event) override;

private:
    SystemAlertWindow();
    void finish(Code code);

    std::unique_ptr<Ui::SystemAlertWindow> ui;
    QString m_alertString;
    Hander m_hander;
    QMargins m_labelMargins;
    QPoint m_installOffset;
    QPoint m_cancelOffset;
};

} // namespace app
