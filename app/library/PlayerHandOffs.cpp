#include "app/library/PlayerHandOffs.h"

#include "platform/ui/FileManagerReveal.h"

namespace app {

PlayerHandOffs PlayerHandOffs::defaults()
{
    PlayerHandOffs handOffs;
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
