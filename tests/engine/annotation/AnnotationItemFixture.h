#pragma once

#include "engine/annotation/QVSourceItemViewConfig.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"

#include <QColor>
#include <QRectF>

#include <memory>

namespace annotationtest {

// A border band of 4 (width 3 + line 1) in the shared item look. Returns the
// look it replaced, for the test to put back.
inline engine::QVSourceItemViewConfig useItemTestBand()
{
    engine::QVSourceItemViewConfig& config = engine::QVSourceItemViewConfig::defaultConfig();
    const engine::QVSourceItemViewConfig saved = config;
    config.setWidth(3);
    config.setLineWidth(1);
    return saved;
}

// The shared item look the item tests draw in: a band of 4 (width 3 + line 1),
// handles of the default size drawn as filled squares of `nodeColor`, every
// kind selectable. Returns the look it replaced, for the test to put back.
inline engine::QVSourceItemViewConfig useItemTestLook(const QColor& nodeColor = QColor(0x1c, 0xce, 0x85))
{
    const engine::QVSourceItemViewConfig saved = useItemTestBand();
    engine::QVSourceItemViewConfig& config = engine::QVSourceItemViewConfig::defaultConfig();
    config.setNodeWidth(0);
    config.setFrameNodeType(1);
    config.setNodeColor(nodeColor);
    config.setSupportSelectType(engine::QVSourceItemViewConfig::SelectAll);
    return saved;
}

// The current project, 1000 x 1000 shown at scale 0.5.
inline engine::QVProjectPtr makeCurrentItemTestProject()
{
    auto project = engine::QVProject::create();
    project->viewStateForViews().scale = 0.5f;
    project->setVideoSize(1000, 1000);
    engine::QVProjectManager::defaultManager().setCurrentProject(project);
    return project;
}

// A sticker of the project at `frame` (project pixels) that takes key frames.
inline std::shared_ptr<engine::QVImageSource> makeItemTestSticker(const engine::QVProjectPtr& project,
                                                                  const QRectF& frame)
{
    auto sticker = engine::QVImageSource::create();
    sticker->setSubType(engine::QVSource::StickerSubType);
    sticker->setBaseFrame(frame);
    sticker->setScalePoint(QPointF(1, 1));
    sticker->parameter()->setIsSupportTransform(true);
    sticker->setProject(project);
    return sticker;
}

} // namespace annotationtest
