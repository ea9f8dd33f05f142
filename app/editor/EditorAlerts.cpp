#include "app/editor/EditorAlerts.h"

#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"

#include <QPointer>

namespace app {

namespace {

// The general alert, as the editor shows it.
class GeneralAlerts : public EditorAlerts
{
public:
    void showSheet(QWidget* window, const QVariantMap& info, Answer answered) override
    {
        FileNotFoundWindow* alert = FileNotFoundWindow::window();
        alert->updateInfoDict(info);
        const QPointer<QWidget> host(window);
        alert->setOperationHandle([host, answered](FileNotFoundWindow* alert, qint64 code) {
            alert->setOperationHandle({});
            if (host)
                WindowPresentation::endSheet(host, alert);
            alert->hide();
            WindowPresentation::closeAndRelease(alert);
            if (answered)
                answered(code);
        });
        WindowPresentation::beginSheet(window, alert);
    }

    void runModal(const QVariantMap& info, Answer answered) override
    {
        FileNotFoundWindow* alert = FileNotFoundWindow::window();
        alert->updateInfoDict(info);
        qint64 answer = FileNotFoundWindow::CancelCode;
        alert->setOperationHandle([&answer](FileNotFoundWindow* alert, qint64 code) {
            alert->setOperationHandle({});
            answer = code;
            WindowPresentation::stopModal(int(code));
        });
        WindowPresentation::runModalForWindow(alert);
        alert->hide();
        WindowPresentation::closeAndRelease(alert);
        if (answered)
            answered(answer);
    }
};

std::shared_ptr<EditorAlerts>& installed()
{
    static std::shared_ptr<EditorAlerts> alerts = std::make_shared<GeneralAlerts>();
    return alerts;
}

} // namespace

EditorAlerts& EditorAlerts::shared()
{
    return *installed();
}

void EditorAlerts::setShared(std::shared_ptr<EditorAlerts> alerts)
{
    installed() = alerts ? std::move(alerts) : std::make_shared<GeneralAlerts>();
}

} // namespace app
