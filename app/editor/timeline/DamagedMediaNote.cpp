#include "app/editor/timeline/DamagedMediaNote.h"

#include "app/editor/EditorAlerts.h"
#include "app/ui/FileNotFoundWindow.h"
#include "platform/foundation/Localized.h"

#include <QTimer>
#include <QWidget>

namespace app {

QString DamagedMediaNote::text(MediaFileKinds::Kind kind, int count)
{
    const bool one = count < 2;
    switch (kind) {
    case MediaFileKinds::AudioKind:
        return platform::localized(one ? "The audio file is damaged." : "The audio files are damaged.");
    case MediaFileKinds::VideoKind:
        return platform::localized(one ? "The video file is damaged." : "The video files are damaged.");
    case MediaFileKinds::PhotoKind:
        return platform::localized(one ? "The image file is damaged." : "The image files are damaged.");
    case MediaFileKinds::NoKind:
        break;
    }
    return platform::localized(one ? "The file is damaged." : "The files are damaged.");
}

QVariantMap DamagedMediaNote::info(const QString& text)
{
    return {{kAlertWindowTitleKey, platform::localized("Note")},
            {kAlertWindowSubTitleKey, text},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, platform::localized("OK")}};
}

void DamagedMediaNote::showLater(QWidget* host, MediaFileKinds::Kind kind, int count)
{
    const QString message = text(kind, count);
    // Tied to the host: gone with it.
    QTimer::singleShot(int(kDelay * 1000), host, [host, message] {
        EditorAlerts::shared().showSheet(host->window(), info(message), {});
    });
}

} // namespace app
