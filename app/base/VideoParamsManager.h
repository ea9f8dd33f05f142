#pragma once

#include "app/base/VideoParams.h"

#include <QList>

#include <memory>

namespace app {

// The converter's store of saved output presets. The converter adds, edits
// and removes presets in the list in place; other parts only read it (for
// example to find a free title for a new custom preset).
//
// The one store is created on first use from any thread; the list itself is
// main thread only. The store owns the presets it lists.
class VideoParamsManager
{
public:
    static VideoParamsManager& defaultManager();

    VideoParamsManager(const VideoParamsManager&) = delete;
    VideoParamsManager& operator=(const VideoParamsManager&) = delete;

    // Every saved preset, in the converter's order.
    QList<std::shared_ptr<VideoParams>>& allVideoParams() { return m_allVideoParams; }

private:
    VideoParamsManager() = default;

    QList<std::shared_ptr<VideoParams>> m_allVideoParams;
};

} // namespace app
