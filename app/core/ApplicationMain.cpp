#include "app/core/ApplicationMain.h"

#include "app/base/VersionInfo.h"
#include "app/core/AppDelegate.h"
#include "app/core/EngineSetup.h"
#include "app/core/LiveMenuNeighbours.h"
#include "app/core/LiveNeighbours.h"
#include "app/core/Logging.h"
#include "inkpane/Inkpane.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/ServiceRequest.h"
#include "platform/ui/SingleInstanceChannel.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace app {

namespace {

constexpr int kUsageError = 2;

void printUsage()
{
    std::fputs("usage: vidlark-dedudo [FILE | --edit FILE | --convert FILE]\n", stderr);
}

} // namespace

int runApplication(QApplication& app)
{
    const std::optional<platform::ServiceRequest> request =
        platform::ServiceRequest::fromArguments(app.arguments().mid(1), QDir::currentPath());
    if (!request) {
        printUsage();
        return kUsageError;
    }

    platform::SingleInstanceChannel channel;
    if (channel.sendToRunningInstance(*request))
        return 0;
    switch (channel.listen()) {
    case platform::SingleInstanceChannel::ListenResult::Listening:
        break;
    case platform::SingleInstanceChannel::ListenResult::AnotherInstance:
        // Another start won the race to the socket; it takes the request.
        if (channel.sendToRunningInstance(*request))
            return 0;
        qCWarning(lcCore) << "the running instance did not take the request; starting anyway";
        break;
    case platform::SingleInstanceChannel::ListenResult::Failed:
        qCWarning(lcCore) << "later starts cannot reach this instance";
        break;
    }

    VersionInfo::load();
    // The drawing views find their shaders and brush tips among our resources.
    inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath());
    setUpEngine();
    AppDelegate delegate(std::make_shared<LiveNeighbours>(channel), std::make_shared<LiveMenuNeighbours>());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    // The launch runs once the event loop runs, as later requests do.
    platform::Dispatch::async([&delegate, request = *request] {
        delegate.applicationDidFinishLaunching();
        if (!request.isReopen())
            delegate.editDocumentFromURL(request.url, request.userData);
    });
    return QApplication::exec();
}

} // namespace app
