#include "app/core/EngineSetup.h"

#include "engine/decode/QVPlayerItem.h"
#include "engine/export/VideoEncode.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/RenderPathSwitch.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/render/RenderPipelineInstallation.h"

namespace app {

void setUpEngine()
{
    engine::SourcePlayerItem::setFactory(
        [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
    engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
    // The GPU thread's context is made here, on the main thread, rather than
    // by whichever queue first asks for a filter.
    engine::QVVideoGeneral::metalDeviceExists();
    engine::RenderPathSwitch::apply();
    engine::installRenderPipeline();
    // FFmpeg's messages, the in-process command tool's included, go to one
    // log file; set once here, before any decoding or encoding starts.
    engine::VideoEncode::installLogCallback();
}

} // namespace app
