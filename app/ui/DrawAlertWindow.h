#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
namespace Ui {
class DrawAlertWindow;
}

namespace app {

// The one-time tip of the drawing panel: it hangs below the panel's
// area-selection button, records in the settings that it was shown, and goes
// away on its button, a click released outside it, a switch to another
// program, another drawing tip, or after 5 seconds. Its disappearance
// handler runs once per showing.
//
// Ownership: it deletes itself when it goes away; callers hold it weakly
// (QPointer). Main thread only.
class DrawAlertWindow : public QWidget
{
    Q_OBJECT

public:
    // Set once the tip has shown: it shows only once.
    static inline const QString kAlertWindowDrawKey = QStringLiteral("kAlertWindowDraw");

    static DrawAlertWindow* window();
    ~DrawAlertWindow() override;

    // The tip's frame for an anchor (bottom-left screen terms): its arrow
    // 25 points in from its left edge under the anchor's centre.
    static QRectF frameForAnchor(const QRectF& anchor, const QSizeF& size);
    static DrawAlertWindow* currentTip();

    void setDisapperHandle(std::function<void()> handle) { m_disapperHandle = std::move(handle); }
    QWidget* pWindow() const { return m_pWindow; }

    void showForView(QWidget* view);
    void confirmBtnClick();
    void hidden();

    QWidget* contendView() const;
    QWidget* colorBGView() const;
    QWidget* knowBGView() const;
    QPushButton* confirmBtn() const;

private:
    DrawAlertWindow();
    void addMonitors();
    bool isInsideContent(const QPointF& global) const;

    std::unique_ptr<Ui::DrawAlertWindow> ui;
    std::function<void()> m_disapperHandle;
    bool m_reported = false;
    QPointer<QWidget> m_pWindow;
    QTimer m_timeout;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
};

} // namespace app
