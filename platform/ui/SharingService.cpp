#include "platform/ui/SharingService.h"

#include <QLoggingCategory>
#include <QProcess>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSharingService, "vd.ui.sharing")

namespace platform {

SharingService::SharingService(Name name, const QString& program) : m_name(name), m_program(program) {}

bool SharingService::canPerformWithItems(const QList<QUrl>& items) const
{
    return isAvailable() && !items.isEmpty()
           && std::all_of(items.cbegin(), items.cend(), [](const QUrl& item) { return item.isLocalFile(); });
}

QStringList SharingService::mailArguments(const QList<QUrl>& items)
{
    QStringList arguments;
    for (const QUrl& item : items)
        arguments << QStringLiteral("--attach") << item.toLocalFile();
    return arguments;
}

bool SharingService::performWithItems(const QList<QUrl>& items) const
{
    if (!canPerformWithItems(items)) {
        qCInfo(lcSharingService) << "sharing service" << m_name << "cannot pass on" << items;
        return false;
    }
    if (!QProcess::startDetached(m_program, mailArguments(items))) {
        qCWarning(lcSharingService).noquote() << "could not start" << m_program;
        return false;
    }
    return true;
}

} // namespace platform
