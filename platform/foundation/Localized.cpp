#include "platform/foundation/Localized.h"

#include <QCoreApplication>

namespace platform {

namespace {
constexpr const char* kContext = "Vidlark";
}

QString localized(const char* english)
{
    return QCoreApplication::translate(kContext, english);
}

QString localized(const QString& english)
{
    return QCoreApplication::translate(kContext, english.toUtf8().constData());
}

} // namespace platform
