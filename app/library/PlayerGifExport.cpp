#include "app/library/PlayWindow.h"
#include "app/library/PlayWindow_Pro.h"

#include <QLoggingCategory>

namespace app {

Q_LOGGING_CATEGORY(lcPlayerGifExport, "vd.library.playergif")

void PlayWindow::exportGIFAction()
{
    qCInfo(lcPlayerGifExport) << "the GIF export of the player is not part of this build";
}

void PlayWindow_Pro::exportGIFAction()
{
    qCInfo(lcPlayerGifExport) << "the GIF export of the player is not part of this build";
}

} // namespace app
