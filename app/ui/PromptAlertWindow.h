#pragma once

#include "app/ui/AttributedString.h"
#include "app/ui/WindowStyle.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class PromptAlertWindow;
}

namespace app {

// A notice sheet with the application icon, a message and two buttons, "OK"
// and "No prompt any more", that reports the choice as a return code. It
// stores no choice itself: a caller that wants "No prompt any more" to last
// keeps its own setting.
//
// While the sheet is up its parent can be neither closed, minimised nor
// resized; when it ends the parent gets back exactly the abilities it had.
//
// Its touch bar holds the same two buttons.
//
// Owned by the caller, who keeps it until the sheet has ended. Main thread only.
class PromptAlertWindow : public QWidget, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    static constexpr int kOKReturnCode = 1000;
    static constexpr int kNoPromptReturnCode = 1001;
    static inline const QString kTouchBarItemIdentifier = QStringLiteral("com.vidlark.paw");

    static std::unique_ptr<PromptAlertWindow> window();
    ~PromptAlertWindow() override;

    void setMessageText(const QString& text);
    QString messageText() const { return m_messageText; }
    void setAttributedMessageText(const AttributedString& text);
    const AttributedString& attributedMessageText() const { return m_attributedMessageText; }

    void beginSheetModalForWindow(QWidget* parent, std::function<void(int returnCode)> completionHandler);
    void cancelAction();
    void noPromptAction();

    QWidget* sheetWindow() const { return m_sheetWindow; }
    QLabel* iconIV() const;
    QLabel* alertLbl() const;
    QPushButton* cancelBtn() const;
    QPushButton* noPromptBtn() const;

    // The touch bar, made on first use: its one item is the two buttons.
    platform::TouchBar& touchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;
    QPushButton* tb_cancelBtn() const { return m_tbCancelBtn; }
    QPushButton* tb_noPromptBtn() const { return m_tbNoPromptBtn; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PromptAlertWindow();
    void placeOnSheetWindow();
    void endWith(int returnCode);
    void buildTouchBarView();

    std::unique_ptr<Ui::PromptAlertWindow> ui;
    QString m_messageText;
    AttributedString m_attributedMessageText;
    QPointer<QWidget> m_sheetWindow;
    StyleMask m_parentStyle;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    QWidget* m_touchBarView = nullptr;
    QPushButton* m_tbCancelBtn = nullptr;
    QPushButton* m_tbNoPromptBtn = nullptr;
};

} // namespace app
