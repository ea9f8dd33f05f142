#include "app/core/EngineSetup.h"

#include "engine/decode/QVPlayerItem.h"
#include "engine/metal/MetalStillImageFilter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/render/FilterSourceInstallation.h"
#include "engine/render/VitrelStillImageFilter.h"

namespace app {

void setUpEngine()
{
    engine::SourcePlayerItem::setFactory(
        [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
    engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
    engine::installFilterSources();
    // The GPU thread's context is made here, on the main thread, rather than
    // by whichever queue first asks for a filter.
    engine::QVVideoGeneral::metalDeviceExists();
    engine::QVVideoGeneral::setStillImageFilterFactory(engine::QVVideoGeneral::PreviewViewKind::Metal, [] {
        return std::make_unique<engine::MetalStillImageFilter>();
    });
    engine::QVVideoGeneral::setStillImageFilterFactory(engine::QVVideoGeneral::PreviewViewKind::OpenGL, [] {
        return std::make_unique<engine::VitrelStillImageFilter>();
    });
}

} // namespace app
