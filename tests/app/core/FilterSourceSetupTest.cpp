#include "app/core/EngineSetup.h"

#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/render/QVMosaicFilter.h"

#include <gtest/gtest.h>

// After the launch's set-up a project reads its filter records as the
// render pipeline's filter sources, the kind picked by the filter type.
TEST(FilterSourceSetup, LaunchInstallsTheRenderPipelinesFilterSources)
{
    app::setUpEngine();
    const auto filter = engine::QVProject::filterSourceWithInfo({{"filterType", 28}, {"rotation", 15.0}});
    const auto mosaic = std::dynamic_pointer_cast<engine::QVMosaicFilter>(filter);
    engine::QVProject::setFilterSourceFactory({});
    engine::SourcePlayerItem::setFactory({});
    engine::SourcePlayerItem::setBaseInfoProvider({});
    engine::QVVideoGeneral::setStillImageFilterFactory(engine::QVVideoGeneral::PreviewViewKind::Metal, {});
    engine::QVVideoGeneral::setStillImageFilterFactory(engine::QVVideoGeneral::PreviewViewKind::OpenGL, {});
    ASSERT_TRUE(mosaic);
    EXPECT_EQ(mosaic->rotation(), 15.0f);
    EXPECT_EQ(mosaic->subType(), engine::QVSource::FilterSubType);
}
