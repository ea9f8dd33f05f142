#include "engine/render/RenderPipelineInstallation.h"

#include "engine/metal/MetalStillImageFilter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVFilterSource.h"
#include "engine/render/VitrelStillImageFilter.h"

namespace engine {

void installRenderPipeline()
{
    QVProject::setFilterSourceFactory(&QVFilterSource::filterWithParameter);
    QVVideoGeneral::setStillImageFilterFactory(QVVideoGeneral::PreviewViewKind::Metal,
                                               [] { return std::make_unique<MetalStillImageFilter>(); });
    QVVideoGeneral::setStillImageFilterFactory(QVVideoGeneral::PreviewViewKind::OpenGL,
                                               [] { return std::make_unique<VitrelStillImageFilter>(); });
}

} // namespace engine
