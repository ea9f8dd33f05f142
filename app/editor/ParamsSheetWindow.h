#pragma once

#include "app/editor/ParamsSheetLook.h"
#include "app/ui/CustomWindow.h"
#include "platform/ui/TouchBar.h"

#include <functional>
#include <memory>

namespace app {

// What the two parameter sheets do alike as windows: each closing (its main
// button, Cancel, the title bar's close button) closes the open selector
// lists and calls the close callback once; and the touch bar offers the
// quality buttons, the sheet's two buttons and, for the escape key, Cancel.
//
// The sheets are single windows kept for the run. Main thread only.
class ParamsSheetWindow : public CustomWindow, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using DisapperHandle = std::function<void()>;

    // Called whenever the sheet goes away.
    void setDisapperHandle(DisapperHandle handle) { m_disapperHandle = std::move(handle); }

    platform::TouchBar& touchBar();
    QString escapeKeyReplacementItemIdentifier() const { return m_closeIdentifier; }
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

protected:
    ParamsSheetWindow(QString qualityIdentifier, QString buttonsIdentifier, QString closeIdentifier);
    ~ParamsSheetWindow() override;

    // The sheet's own views of its touch bar.
    virtual ParamsSheetLook::TouchBarViews touchBarViews() const = 0;
    // Closes the lists, calls the close callback and closes the window.
    void dismiss();
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_qualityIdentifier;
    QString m_buttonsIdentifier;
    QString m_closeIdentifier;
    bool m_isDismissing = false;
    DisapperHandle m_disapperHandle;
    std::unique_ptr<platform::TouchBar> m_touchBar;
};

} // namespace app
