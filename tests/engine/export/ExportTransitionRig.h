#pragma once

// The OpenGL path's clip pictures of one export track, without the rest of
// an export.

#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportTrackOutputs.h"
#include "engine/export/ExportTransitions.h"
#include "engine/export/QVExportTrack.h"
#include "engine/model/QVProject.h"

#include <memory>

namespace engine {

struct ExportTransitionRig
{
    ExportTransitionRig(const std::shared_ptr<QVProject>& project, QSizeF exportSize)
        : settings(makeSettings(project, exportSize))
        , transitions(settings, states, outputs)
    {
    }

    static std::shared_ptr<ExportSettings> makeSettings(const std::shared_ptr<QVProject>& project, QSizeF size)
    {
        auto settings = std::make_shared<ExportSettings>();
        settings->project = project;
        settings->exportSize = size;
        settings->fps = 10;
        return settings;
    }

    std::shared_ptr<ExportSettings> settings;
    ExportSourceStates states;
    ExportTrackOutputs outputs;
    ExportTransitions transitions;
};

} // namespace engine
