#include "app/converter/ConvertAlerts.h"

#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QPointer>
#include <QWidget>

namespace app {

void ConvertAlerts::showSheet(QWidget* window, const QString& message, const QString& cancelTitle,
                              const QString& confirmTitle, std::function<void(bool)> answered, double delay)
{
    const QPointer<QWidget> parent = window;
    platform::Dispatch::after(delay, [parent, message, cancelTitle, confirmTitle, answered] {
        if (!parent)
            return;
        FileNotFoundWindow* alert = FileNotFoundWindow::window();
        alert->updateInfoDict({{kAlertWindowTitleKey, platform::localized("Note")},
                               {kAlertWindowSubTitleKey, message},
                               {kAlertWindowCancelBtnKey, cancelTitle},
                               {kAlertWindowConfirmBtnKey, confirmTitle}});
        alert->setOperationHandle([parent, answered](FileNotFoundWindow* sheet, qint64 code) {
            WindowPresentation::endSheet(parent, sheet);
            sheet->hide();
            WindowPresentation::closeAndRelease(sheet);
            if (answered)
                answered(code == FileNotFoundWindow::ConfirmCode);
        });
        WindowPresentation::beginSheet(parent, alert);
    });
}

void ConvertAlerts::showImportErrorAlert(QWidget* window, std::function<void(bool)> answered)
{
    showSheet(window, platform::localized("The video file is damaged. Do you want to remove?"),
              platform::localized("Cancel"), platform::localized("Confirm"), std::move(answered));
}

} // namespace app
