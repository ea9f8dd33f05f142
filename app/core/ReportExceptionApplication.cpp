#include "app/core/ReportExceptionApplication.h"

#include "app/core/Logging.h"
#include "platform/services/Telemetry.h"

#include <exception>

namespace app {

ReportExceptionApplication::ReportExceptionApplication(int& argc, char** argv) : QApplication(argc, argv) {}

ReportExceptionApplication::~ReportExceptionApplication() = default;

bool ReportExceptionApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
        reportException(QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        reportException(QStringLiteral("an exception of unknown type"));
    }
    return false;
}

void ReportExceptionApplication::reportException(const QString& description)
{
    qCCritical(lcCore).noquote() << "an event handler failed:" << description;
    platform::Telemetry::shared().reportException(description);
}

} // namespace app
