#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class AlertActionWindow;
}

namespace app {

// A short notice of one or two lines that hangs centred below a control of
// another window, with a "Learn More" link when its caller gives the link an
// action. It goes away by itself after 3 seconds, at the next click released
// in this program (but on its link) or a click in another program, when a
// newer notice is shown, or when its caller hides it; each time it goes away
// it tells its caller through its handler. At most one is shown at a time.
//
// Use: window(), setAlertString, optionally setHander and setMoreHander,
// then showForView. It closes and releases itself when it goes away; callers
// hold it weakly (QPointer) and delete one they never show. Main thread only.
class AlertActionWindow : public QWidget
{
    Q_OBJECT

public:
    // How long a shown notice stays.
    static constexpr int kAutoHideMilliseconds = 3000;

    static AlertActionWindow* window();
    ~AlertActionWindow() override;

    // The notice shown now, if any.
    static AlertActionWindow* currentAlert();

    // The message (a single blank for none); the notice takes its width.
    void setAlertString(const std::optional<QString>& message);
    QString alertString() const { return m_alertString; }
    // The link's title (empty for none).
    void setMoreTitle(const std::optional<QString>& title);
    QString moreTitle() const { return m_moreTitle; }
    // Called each time the notice goes away.
    void setHander(std::function<void()> hander) { m_hander = std::move(hander); }
    // The link's action; without one the link is hidden and the notice is lower.
    void setMoreHander(std::function<void()> hander);
    // The window the notice hangs from while shown.
    QWidget* pWindow() const { return m_pWindow; }
    // The control whose click shows and hides the notice: a click released
    // over it is its own to answer, so that a second press hides the notice
    // rather than hiding it and showing a new one.
    void setToggleControl(QWidget* control) { m_toggleControl = control; }

    // Hangs the notice centred below `view`, hiding any other one first.
    void showForView(QWidget* view);
    // Takes the notice away, tells the handler, closes and releases it.
    void hidden();
    // The link: runs its action; the notice stays.
    void moreAction();

    QLabel* alertLbl() const;
    QPushButton* moreBtn() const;

private:
    AlertActionWindow();
    void applyMessage();
    bool hitsLink(const platform::MouseEvent& event) const;
    bool hitsToggleControl(const platform::MouseEvent& event) const;

    std::unique_ptr<Ui::AlertActionWindow> ui;
    QString m_alertString = QStringLiteral(" ");
    QString m_moreTitle;
    std::function<void()> m_hander;
    std::function<void()> m_moreHander;
    QPointer<QWidget> m_pWindow;
    QPointer<QWidget> m_toggleControl;
    QTimer m_autoHideTimer;
    bool m_gone = false;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
};

} // namespace app
