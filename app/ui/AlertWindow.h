#pragma once

#include "app/ui/AttributedString.h"

#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class AlertWindow;
}

namespace app {

// A small callout with an optional title, a message and one button that
// points at a view of another window and stays above that window. It reports
// once per showing: true when the button was pressed, false when it went
// away otherwise (its timed hiding, or another callout replacing it). At most
// one is shown at a time.
//
// Ownership: it deletes itself when it closes; callers hold it weakly
// (QPointer) and delete one they never show. Main thread only.
class AlertWindow : public QWidget
{
    Q_OBJECT

public:
    using Hander = std::function<void(bool pressed)>;

    static AlertWindow* window();
    ~AlertWindow() override;

    // Texts laid out in the content panel, bottom-left panel terms.
    struct TextLayout
    {
        std::optional<QRectF> title;   // unset: the title label is hidden
        std::optional<QRectF> message; // unset: the message label is left alone
        QSizeF windowSize;
    };
    static TextLayout layoutFor(const QSizeF& panelSize, const std::optional<QSizeF>& titleSize,
                                const std::optional<QSizeF>& messageSize, qreal buttonHeight);
    // Where the callout goes for an anchor and screen area (bottom-left
    // screen terms): below the view when it fits, else above it with the
    // arrow turned down.
    struct Placement
    {
        bool below = true;
        QPointF origin;
        QRectF arrow;   // in the window
        QRectF content; // in the window
    };
    static Placement placementFor(const QRectF& anchor, const QRectF& screenArea, const QSizeF& size,
                                  const QSizeF& arrowSize);
    // The button's width for a title that fits in `fittedWidth`.
    static qreal buttonWidthFor(qreal fittedWidth);
    // The one callout shown now, if any.
    static AlertWindow* currentAlert();

    void setTitleString(const std::optional<QString>& title);
    std::optional<QString> titleString() const { return m_titleString; }
    void setAttributyTitleString(const AttributedString& title);
    void setAlertString(const std::optional<QString>& message);
    std::optional<QString> alertString() const { return m_alertString; }
    void setAttributyAlertString(const AttributedString& message);
    void setDoneBtnTitle(const std::optional<QString>& title);
    QString doneBtnTitle() const { return m_doneBtnTitle; }
    void setHander(Hander hander) { m_hander = std::move(hander); }
    bool enabledAutoHidden() const { return m_enabledAutoHidden; }
    void setEnabledAutoHidden(bool enabled) { m_enabledAutoHidden = enabled; }
    unsigned autoHiddenTimeInterval() const { return m_autoHiddenTimeInterval; }
    void setAutoHiddenTimeInterval(unsigned seconds) { m_autoHiddenTimeInterval = seconds; }
    QWidget* pWindow() const { return m_pWindow; }

    void showForView(QWidget* view);
    // The button: reports true, then goes away.
    void doneAction();
    // Reports false, then goes away.
    void hidden();
    // Goes away without reporting.
    void hiddenWithNoResponse();

    QWidget* contentCV() const;
    QLabel* markIV() const;
    QLabel* titleLbl() const;
    QLabel* alertLbl() const;
    QPushButton* moreBtn() const;

private:
    AlertWindow();
    void updateViewSize();
    bool hasTitle() const { return m_titleString || m_attributyTitleString; }
    bool hasMessage() const { return m_alertString || m_attributyAlertString; }
    void layoutPanel(const QRectF& panel);

    std::unique_ptr<Ui::AlertWindow> ui;
    std::optional<QString> m_titleString;
    std::optional<AttributedString> m_attributyTitleString;
    std::optional<QString> m_alertString;
    std::optional<AttributedString> m_attributyAlertString;
    QString m_doneBtnTitle;
    std::optional<QSizeF> m_titleSize;
    std::optional<QSizeF> m_messageSize;
    Hander m_hander;
    bool m_enabledAutoHidden = true;
    unsigned m_autoHiddenTimeInterval = 3;
    QPointer<QWidget> m_pWindow;
    QTimer m_autoHideTimer;
};

} // namespace app
