#include "app/base/DictionaryFile.h"

#include "app/base/BaseLogging.h"
#include "app/base/SnapwellModel.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/PropertyList.h"

#include <QFileInfo>

#include <cerrno>

namespace app {

namespace {

constexpr int kMaxAsideAttempts = 100;

} // namespace

std::optional<QVariantMap> readDictionaryFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    platform::Error error;
    const QVariant root = platform::PropertyList::read(path, &error);
    if (root.typeId() == QMetaType::QVariantMap)
        return root.toMap();

    // A file set aside earlier in the same second keeps its name too.
    const QString stem = path + QStringLiteral(".unreadable-") + SnapwellModel::curDateString();
    std::optional<platform::Error> moveError;
    for (int attempt = 1; attempt <= kMaxAsideAttempts; ++attempt) {
        const QString aside = attempt == 1 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        moveError = platform::moveFileWithoutReplacing(path, aside);
        if (!moveError) {
            qCWarning(lcBase).noquote()
                << "unreadable file" << path << "set aside as" << aside << "-"
                << (root.isValid() ? QStringLiteral("its root is not a dictionary") : error.message());
            return std::nullopt;
        }
        if (moveError->code != EEXIST)
            break;
    }
    qCWarning(lcBase).noquote() << "unreadable file" << path
                                << "cannot be set aside:" << moveError->message();
    return std::nullopt;
}

} // namespace app
