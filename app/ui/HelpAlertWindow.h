#pragma once

#include "app/ui/AttributedString.h"
#include "platform/ui/MouseEventMonitor.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class HelpAlertWindow;
}

namespace app {

// A callout with a one-line message and an optional "Learn More" link that
// hangs below a control of another window and goes away on a click
// elsewhere (in this program, or a switch to another one). Its handler runs
// once when it is hidden. A hidden tip can be shown again.
//
// Owned by the caller. Main thread only.
class HelpAlertWindow : public QWidget
{
    Q_OBJECT

public:
    static std::unique_ptr<HelpAlertWindow> window();
    ~HelpAlertWindow() override;

    enum class Side { Centred, LeftEdge, RightEdge };
    struct Placement
    {
        Side side = Side::Centred;
        QPointF origin;
        qreal arrowX = 0;
    };
    // Where the tip goes for an anchor and a screen area (bottom-left screen
    // terms): centred under the anchor when the screen has room on both
    // sides, else kept 10 points inside the anchor's nearer edge.
    static Placement placementFor(const QRectF& anchor, const QRectF& screenArea, const QSizeF& size,
                                  qreal arrowWidth);
    // The one tip shown now, if any.
    static HelpAlertWindow* currentTip();

    void setAlertString(const std::optional<QString>& message);
    QString alertString() const { return m_alertString; }
    void setAttrAlertString(const std::optional<AttributedString>& message);
    void setMoreTitle(const std::optional<QString>& title);
    QString moreTitle() const { return m_moreTitle; }
    void setHander(std::function<void()> hander) { m_hander = std::move(hander); }
    // The link's action; without one the link is hidden and the tip is lower.
    void setMoreHander(std::function<void()> hander);
    QWidget* pWindow() const { return m_pWindow; }

    void showForView(QWidget* view);
    void moreAction();
    void hidden();

    QLabel* alertLbl() const;
    QPushButton* moreBtn() const;
    QLabel* imageIV() const;

private:
    HelpAlertWindow();
    void applyMessage();
    void addMonitors();
    void removeMonitors();
    bool hitsLink(const platform::MouseEvent& event) const;

    std::unique_ptr<Ui::HelpAlertWindow> ui;
    QString m_alertString = QStringLiteral(" ");
    std::optional<AttributedString> m_attrAlertString;
    QString m_moreTitle;
    std::function<void()> m_hander;
    std::function<void()> m_moreHander;
    QPointer<QWidget> m_pWindow;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
};

} // namespace app
