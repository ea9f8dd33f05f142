#pragma once

namespace app {

// The editor's export presets. The application creates the manager at launch
// so that it is ready before the first export dialog opens. Main thread only.
class ScreenExportManager
{
public:
    // The one manager, created on first use.
    static ScreenExportManager& manager();

    ScreenExportManager(const ScreenExportManager&) = delete;
    ScreenExportManager& operator=(const ScreenExportManager&) = delete;

private:
    ScreenExportManager() = default;
};

} // namespace app
