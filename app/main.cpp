#include "app/core/ApplicationMain.h"
#include "app/core/ReportExceptionApplication.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LargeBlocks.h"
#include "platform/foundation/LeakCheck.h"
#include "platform/foundation/TerminationSignals.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMain, "vd.main")

int main(int argc, char** argv)
{
    platform::returnLargeBlocksAsTheyAreFreed();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app::ReportExceptionApplication app(argc, argv);
    const platform::Bundle& bundle = platform::Bundle::mainBundle();
    QApplication::setApplicationName(bundle.displayName());
    QApplication::setApplicationVersion(bundle.shortVersionString());
    QApplication::setOrganizationDomain(QStringLiteral("vidlark.com"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::quitOnTerminationSignals(app);

    qCInfo(lcMain).noquote() << bundle.displayName() << bundle.shortVersionString() << "build"
                             << bundle.bundleVersion() << "starting";
    const int status = app::runApplication(app);
    qCInfo(lcMain) << "quit with status" << status;
    platform::checkForLeaksWhileLibrariesAreLoaded();
    return status;
}
