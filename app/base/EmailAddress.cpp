#include "app/base/EmailAddress.h"

#include <QRegularExpression>

namespace app {

bool isValidEmail(const QString& text)
{
    static const QRegularExpression kAddress(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Z0-9a-z\\._%+-]+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2,4}")));
    return kAddress.match(text).hasMatch();
}

} // namespace app
