#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class PIPOperateAlertWindow;
}

namespace app {

// The one-time tip beside the camera picture of a screen recording ("You can
// move or zoom the window") with an "OK" button. It shows at most once per
// user, and only while a single display is connected: with more, it is not
// shown and its flag stays unset, so that a later use on one display still
// shows it. Any click makes it go away: a release anywhere in the program, a
// click into another program, or "OK", which also calls the handler.
//
// The class keeps one shared tip, released (deleted) when it closes; the
// next window() loads a fresh one. Callers hold a tip only weakly
// (QPointer). Main thread only.
class PIPOperateAlertWindow : public QWidget
{
    Q_OBJECT

public:
    using Hander = std::function<void()>;

    static inline const QString kShowPIPOperateAlertKey = QStringLiteral("kShowPIPOperateAlertKey");

    // The shared tip, loaded (hidden) when there is none.
    static PIPOperateAlertWindow* window();
    // The shared tip, or null without loading one.
    static PIPOperateAlertWindow* sharedWindow();
    ~PIPOperateAlertWindow() override;

    // Where the number of connected displays is read; tests put in their own
    // count, and null puts back the display server's.
    static void setDisplayCountSource(std::function<int()> source);

    // Shows the tip, its bottom edge centred on `point` (bottom-left screen
    // terms), unless it was shown before or several displays are connected:
    // then the handler runs at once and the tip is released unseen. A shared
    // tip other than this one goes first.
    void showAtPoint(const QPointF& point);
    // Sets the text and resizes the tip about its centre around it, keeping
    // the margins around the label.
    void setAlertString(const QString& text);
    QString alertString() const { return m_alertString; }
    void setHander(Hander hander) { m_hander = std::move(hander); }

    // Closes the tip without the handler and drops the shared tip.
    void hidden();
    // "OK": the handler, then close.
    void hiddenAction();

    void addMonitor();
    void removeMonitor();

    QLabel* alertLbl() const;
    QPushButton* closeBtn() const;

private:
    PIPOperateAlertWindow();
    void layoutContent();
    bool clickClosesTip(const platform::MouseEvent& event) const;

    std::unique_ptr<Ui::PIPOperateAlertWindow> ui;
    QString m_alertString;
    Hander m_hander;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
};

} // namespace app
