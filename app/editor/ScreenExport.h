#pragma once

#include "app/editor/ScreenExportParams.h"
#include "engine/model/EditorExport.h"
#include "engine/model/QVProject.h"

#include <memory>

namespace app {

// The editor's export record of a project: the folder and base name of
// EditorExport, and the preset chosen for this export. The preset is held as
// given, not copied: a preset of the manager's lists that is changed here is
// changed in the list as well. Binding a project to the editor gives it a
// new record with all three unset. Main thread only.
class ScreenExport : public engine::EditorExport
{
public:
    ScreenExport() = default;

    const ScreenExportParamsPtr& exportParams() const { return m_exportParams; }
    void setExportParams(ScreenExportParamsPtr params) { m_exportParams = std::move(params); }

    // The project's record when it is the editor's; null otherwise.
    static std::shared_ptr<ScreenExport> ofProject(const engine::QVProject& project);

private:
    ScreenExportParamsPtr m_exportParams;
};

using ScreenExportPtr = std::shared_ptr<ScreenExport>;

} // namespace app
