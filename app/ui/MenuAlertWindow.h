#pragma once

#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSystemTrayIcon;
namespace Ui {
class MenuAlertWindow;
}

namespace app {

// The one-time tip under the status item ("Click here to stop recording"),
// shown at most once per user and only with a single display attached. It
// goes away by itself after 3 seconds. Its handler continues whatever the
// caller was doing: it runs when the tip goes through its button or its
// timeout, and at once when the tip is not shown at all. `hidden` dismisses
// it without the handler, and also cancels its timed dismissal.
//
// The class keeps one shared tip, released (deleted) when it closes; the
// next `window()` loads a fresh one. Callers hold a tip only weakly
// (QPointer). Main thread only.
class MenuAlertWindow : public QWidget
{
    Q_OBJECT

public:
    using Hander = std::function<void()>;

    static MenuAlertWindow* window();
    ~MenuAlertWindow() override;

    // The tip's frame under a status item of frame `anchor` (bottom-left
    // screen terms): hanging from its bottom edge, centred.
    static QRectF frameForAnchor(const QRectF& anchor, const QSizeF& size);
    // The tip's size for a measured text, given the room the tip needs
    // around its label.
    static QSizeF sizeForText(const QSizeF& measuredText, const QSizeF& chrome);

    void setAlertString(const QString& text);
    QString alertString() const { return m_alertString; }
    void setHander(Hander hander) { m_hander = std::move(hander); }

    void showForMenu(QSystemTrayIcon* statusItem);
    void showForMenu(QSystemTrayIcon* statusItem, QWidget* window);
    // The button and the timed dismissal: handler, then close.
    void hiddenAction();
    // Close without the handler.
    void hidden();

    QLabel* alertLbl() const;
    QPushButton* closeBtn() const;
    bool isDismissalPending() const { return m_dismissal.isActive(); }

private:
    MenuAlertWindow();
    void layoutContent();
    void release();

    std::unique_ptr<Ui::MenuAlertWindow> ui;
    QString m_alertString;
    Hander m_hander;
    QTimer m_dismissal;
};

} // namespace app
