#include "app/library/PlayerHandOffs.h"

#include "platform/ui/FileManagerReveal.h"

#include <QLoggingCategory>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcPlayerHandOffs, "vd.library.handoffs")

} // namespace

PlayerHandOffs PlayerHandOffs::defaults()
{
    PlayerHandOffs handOffs;
    handOffs.openInConverter = [](const QString& path, const QString& outputFileType) {
        qCWarning(lcPlayerHandOffs) << "the video converter is not part of this build; not added:" << path
                                    << outputFileType;
    };
    handOffs.revealFile = [](const QString& path) {
        platform::FileManagerReveal::revealFiles({path});
    };
    return handOffs;
}

PlayerHandOffs& PlayerHandOffs::shared()
{
    static PlayerHandOffs handOffs = defaults();
    return handOffs;
}

} // namespace app
