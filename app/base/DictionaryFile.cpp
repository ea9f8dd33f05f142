#include "app/base/DictionaryFile.h"

#include "app/base/BaseLogging.h"
#include "app/base/SnapwellModel.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/PropertyList.h"

#include <QFileInfo>

namespace app {

std::optional<QVariantMap> readDictionaryFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    platform::Error error;
    const QVariant root = platform::PropertyList::read(path, &error);
    if (root.typeId() == QMetaType::QVariantMap)
        return root.toMap();

    const QString aside = path + QStringLiteral(".unreadable-") + SnapwellModel::curDateString();
    if (const auto moveError = platform::moveFileWithoutReplacing(path, aside))
        qCWarning(lcBase).noquote() << "unreadable file" << path << "cannot be set aside:" << moveError->message();
    else
        qCWarning(lcBase).noquote() << "unreadable file" << path << "set aside as" << aside << "-"
                                    << (root.isValid() ? QStringLiteral("its root is not a dictionary")
                                                       : error.message());
    return std::nullopt;
}

} // namespace app
