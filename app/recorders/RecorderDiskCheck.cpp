#include "app/recorders/RecorderDiskCheck.h"

#include "app/base/XRCommonTools.h"
#include "app/recorders/DiskSpaceRules.h"
#include "app/recorders/ScreenRecordDiskAlertWindow.h"
#include "platform/foundation/Localized.h"

namespace app {

namespace {

RecorderDiskCheck::FreeSpaceSource& freeSpaceSource()
{
    static RecorderDiskCheck::FreeSpaceSource source;
    return source;
}

} // namespace

RecorderDiskCheck::~RecorderDiskCheck()
{
    delete m_alert.data();
}

qint64 RecorderDiskCheck::freeDiskSpace()
{
    const FreeSpaceSource& source = freeSpaceSource();
    return source ? source() : XRCommonTools::freeDiskSpace();
}

void RecorderDiskCheck::setFreeDiskSpaceSource(FreeSpaceSource source)
{
    freeSpaceSource() = std::move(source);
}

bool RecorderDiskCheck::isLow(qint64 freeBytes)
{
    return freeBytes >= 0 && float(freeBytes) < DiskSpaceRules::kMinimumFreeBytes;
}

QString RecorderDiskCheck::lowDiskText()
{
    return platform::localized(
               "The current disk space left is less than xx mb, about xx minutes can be recorded, "
               "please pay attention to the disk space size")
        .arg(kShownMegabytes)
        .arg(kShownMinutes);
}

bool RecorderDiskCheck::passes(std::function<void()> retry)
{
    if (m_skipOnce || !isLow(freeDiskSpace())) {
        m_skipOnce = false;
        return true;
    }
    if (!m_alert)
        m_alert = ScreenRecordDiskAlertWindow::window();
    m_alert->setAlertType(3);
    m_alert->alertMemoryString(lowDiskText());
    m_alert->setBtnClickHandle([this, retry = std::move(retry)](qint64) {
        m_skipOnce = true;
        if (m_alert)
            m_alert->deleteLater();
        if (retry)
            retry();
    });
    m_alert->showAlert();
    return false;
}

} // namespace app
