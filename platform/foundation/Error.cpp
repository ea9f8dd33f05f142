#include "platform/foundation/Error.h"

namespace platform {

Error Error::make(const QString& domain, int code, const QString& message)
{
    return Error{domain, code, {{kMessageKey, message}}};
}

QString Error::message() const
{
    return userInfo.value(kMessageKey).toString();
}

} // namespace platform
