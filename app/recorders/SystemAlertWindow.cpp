#include "app/recorders/SystemAlertWindow.h"

#include <atomic>

namespace app {

namespace {

std::atomic<bool> g_canPopWindow{false};

} // namespace

void SystemAlertWindow::setCanPopWindow(bool canPop)
{
    g_canPopWindow.store(canPop);
}

bool SystemAlertWindow::canPopWindow()
{
    return g_canPopWindow.load();
}

} // namespace app
