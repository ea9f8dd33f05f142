#pragma once

#include "app/editor/ScreenExportParams.h"
#include "engine/model/QVProject.h"

#include <functional>
#include <memory>

namespace app {

// The export dialog as the editor's export drives it: shown for a project in
// video or sound mode, run modally, and answering once through the convert
// handle: true with the chosen preset when the user exports, false with none
// otherwise. The disappear handle runs whenever the dialog goes away. The
// program's dialog is ExportWindow (its one instance); tests answer with a
// stand-in.
//
// Main thread only.
class EditorExportDialog
{
public:
    using ConvertHandle = std::function<void(bool convert, const ScreenExportParamsPtr& params)>;
    using DisapperHandle = std::function<void()>;

    virtual ~EditorExportDialog() = default;

    virtual bool isVisible() const = 0;
    virtual void close() = 0;
    virtual void show() = 0;
    virtual void setProject(const engine::QVProjectPtr& project) = 0;
    virtual void setOnlyAudio(bool onlyAudio) = 0;
    virtual void setConvertHandle(ConvertHandle handle) = 0;
    virtual void setDisapperHandle(DisapperHandle handle) = 0;
    virtual void center() = 0;
    // Returns once the modal run has been stopped.
    virtual void runModal() = 0;

    // The program's dialog.
    static std::shared_ptr<EditorExportDialog> exportWindow();
};

} // namespace app
