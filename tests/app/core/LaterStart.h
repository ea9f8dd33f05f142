#pragma once

#include "platform/ui/ServiceRequest.h"
#include "platform/ui/SingleInstanceChannel.h"

#include "support/QtApp.h"

#include <atomic>
#include <thread>

namespace app {

// A later start of the program with a service request, as the desktop
// entry's actions make it: it hands the request over the running instance's
// socket and waits for the answer while this process's event loop runs.
inline bool startAgainWith(const platform::SingleInstanceChannel& running,
                           const platform::ServiceRequest& request)
{
    std::atomic<int> taken{-1};
    std::thread start([&] {
        const platform::SingleInstanceChannel later(running.socketPath());
        taken = later.sendToRunningInstance(request) ? 1 : 0;
    });
    vdtest::waitUntil([&] { return taken >= 0; }, 10000);
    start.join();
    return taken == 1;
}

} // namespace app
