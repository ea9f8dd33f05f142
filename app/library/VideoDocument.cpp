#include "app/library/VideoDocument.h"

#include "app/library/PlayWindow.h"
#include "app/library/PlayerOpener.h"
#include "app/library/PlayerWindowBase.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLoggingCategory>
#include <QPointer>

namespace app {

Q_LOGGING_CATEGORY(lcVideoDocument, "vd.library.document")

namespace {

QPointer<FileNotFoundWindow>& videoDocumentAlert()
{
    static QPointer<FileNotFoundWindow> alert;
    return alert;
}

void showDamagedDocumentAlert(const platform::Error& error)
{
    if (FileNotFoundWindow* shown = videoDocumentAlert())
        shown->close();
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict({{kAlertWindowTitleKey, platform::localized("Note")},
                           {kAlertWindowSubTitleKey, error.domain},
                           {kAlertWindowCancelBtnKey, QString()},
                           {kAlertWindowConfirmBtnKey, platform::localized("OK")}});
    alert->setOperationHandle([](FileNotFoundWindow* answered, qint64) {
        answered->hide();
        answered->close();
    });
    videoDocumentAlert() = alert;
    setWindowLevel(alert, kMainMenuWindowLevel);
    alert->show();
    centerWindow(alert);
    alert->raise();
    alert->activateWindow();
}

} // namespace

platform::Error VideoDocument::damagedFileError()
{
    return platform::Error{platform::localized("The video file is damaged."), 0, {}};
}

FileNotFoundWindow* VideoDocument::shownAlert()
{
    FileNotFoundWindow* alert = videoDocumentAlert();
    return alert && alert->isVisible() ? alert : nullptr;
}

VideoDocument::Opened VideoDocument::readFromURL(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const PlayerKind kind = playerKindForFile(path);
    if (kind == PlayerKind::None) {
        const platform::Error error = damagedFileError();
        qCInfo(lcVideoDocument).noquote() << "refused" << path << "as damaged";
        showDamagedDocumentAlert(error);
        return {nullptr, error};
    }
    PlayerWindowBase* window = playerWindowWithFile(path, kind);
    if (!window) {
        qCInfo(lcVideoDocument).noquote() << "no player loads" << path;
        return {};
    }
    presentPlayer(window);
    PlayWindow::saveCacheFile(path);
    // The engine's player is named in the recent menu at once; the
    // platform's through the recent list's own announcement.
    if (kind == PlayerKind::Engine)
        platform::NotificationCenter::defaultCenter().postNotificationName(
            PlayerWindowBase::kProjectUpdateNotification);
    return {window, std::nullopt};
}

} // namespace app
