#include "app/home/SNStatusBar.h"

#include "app/ui/UiImages.h"
#include "platform/foundation/Localized.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

namespace app {

SNStatusBar* SNStatusBar::statusBar()
{
    // Lives as long as the process, as the tray icon does.
    static SNStatusBar* bar = new SNStatusBar;
    return bar;
}

SNStatusBar::SNStatusBar()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_mainItem = new QSystemTrayIcon(UiImages::icon(QStringLiteral("AppIcon")), this);
        m_mainItem->setToolTip(QCoreApplication::applicationName());
        m_mainItem->show();
    }
    RecorderSurroundings::setStatusItem(this);
}

QPointF SNStatusBar::mainItemOrigin() const
{
    const QRect icon = m_mainItem ? m_mainItem->geometry() : QRect();
    if (icon.isEmpty())
        return mainDisplayCorner();
    return QPointF(icon.x(), icon.y() + icon.height());
}

QRectF SNStatusBar::moveViewFrame() const
{
    return QRectF();
}

void SNStatusBar::setRecordtype(int type)
{
    m_recordtype = type;
}

void SNStatusBar::setMainWindowHide(bool hide)
{
    m_mainWindowHide = hide;
}

void SNStatusBar::setIOSDevices(const QList<CaptureDevices::Device>& devices)
{
    m_iOSDevices = devices;
}

void SNStatusBar::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void SNStatusBar::setScreenRecording(bool recording)
{
    m_screenRecording = recording;
    updateToolTip();
}

void SNStatusBar::setScreenPausing(bool pausing)
{
    m_screenPausing = pausing;
}

QString SNStatusBar::pauseMenuTitle() const
{
    return platform::localized(m_screenPausing ? "Resume Dedudo Recording" : "Pause Dedudo Recording");
}

void SNStatusBar::setIsTimerView(bool timerView)
{
    m_timerView = timerView;
}

void SNStatusBar::updateRecordTime(quint64 seconds, int type)
{
    if (type != 1)
        return;
    m_screenRecordTimeText = QString::asprintf("%02llu:%02llu:%02llu", seconds / 3600, seconds % 3600 / 60,
                                               seconds % 60);
    updateToolTip();
}

void SNStatusBar::updateToolTip()
{
    if (!m_mainItem)
        return;
    m_mainItem->setToolTip(m_screenRecording ? m_screenRecordTimeText : QCoreApplication::applicationName());
}

} // namespace app
