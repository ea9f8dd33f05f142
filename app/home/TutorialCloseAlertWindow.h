#pragma once

#include "app/ui/AttributedString.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class TutorialCloseAlertWindow;
}

namespace app {

// The small sheet that asks before the video tutorial goes away (variant 1)
// or before the trimming tutorial opens (variant 2). It points to the online
// help with a link phrase and reports the answer, true for the confirming
// button, through its handle.
//
// Every call of `window` makes a new one; it deletes itself once answered
// (or closed). Main thread only.
class TutorialCloseAlertWindow : public QWidget
{
    Q_OBJECT

public:
    using Handle = std::function<void(bool confirmed, TutorialCloseAlertWindow* alert)>;

    static constexpr int kExitTutorialType = 1;
    static constexpr int kOpenTutorialType = 2;
    // The address of the help article on trimming and merging video, also
    // the key of its translations.
    static const char* const kTrimHelpAddress;

    static TutorialCloseAlertWindow* window();
    ~TutorialCloseAlertWindow() override;

    int typeIndex() const { return m_typeIndex; }
    // Stores the variant; 1 and 2 also write its texts and styles.
    void setTypeIndex(int typeIndex);
    const Handle& handle() const { return m_handle; }
    void setHandle(Handle handle) { m_handle = std::move(handle); }

    // Shows this window as a sheet of `parent`'s window.
    void beginSheetModalForWindow(QWidget* parent);
    QWidget* sheetParent() const { return m_sheetParent; }

    void closeAction();
    void cancelAction();
    // Opens the help article in the browser; the sheet stays up.
    void menuAction();

    QLabel* titleLbl() const;
    QLabel* enterUserGuidLbl() const;
    QPushButton* closeBtn() const;
    QPushButton* cancelBtn() const;
    // The hint as styled text: white at 0.6, the link phrase blue and underlined.
    const AttributedString& userGuide() const { return m_userGuide; }

private:
    TutorialCloseAlertWindow();
    void styleButtons();
    void showUserGuide();
    void answer(bool confirmed);

    std::unique_ptr<Ui::TutorialCloseAlertWindow> ui;
    int m_typeIndex = 0;
    Handle m_handle;
    QPointer<QWidget> m_sheetParent;
    AttributedString m_userGuide;
};

} // namespace app
