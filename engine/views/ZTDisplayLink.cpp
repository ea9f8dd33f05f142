#include "engine/views/ZTDisplayLink.h"

#include "engine/views/ViewsLog.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Failure codes of the log line.
constexpr int kZTDisplayLinkNoScreen = -1;
constexpr int kZTDisplayLinkNoRefreshRate = -2;

double ztDisplayLinkSteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::unique_ptr<ZTDisplayLink> ZTDisplayLink::displayLink()
{
    return std::make_unique<ZTDisplayLink>();
}

ZTDisplayLink::ZTDisplayLink() : ZTDisplayLink(QGuiApplication::primaryScreen(), ztDisplayLinkSteadySeconds)
{}

ZTDisplayLink::ZTDisplayLink(QScreen* screen, Clock clock) : m_clock(std::move(clock))
{
    int error = 0;
    if (!screen)
        error = kZTDisplayLinkNoScreen;
    else if (!(screen->refreshRate() > 0))
        error = kZTDisplayLinkNoRefreshRate;
    if (error != 0) {
        qCWarning(lcViews, "DisplayLink created with error:%d", error);
        return;
    }
    m_displayLink = std::make_unique<QTimer>();
    m_displayLink->setTimerType(Qt::PreciseTimer);
    setRefreshRate(screen->refreshRate());
    connect(m_displayLink.get(), &QTimer::timeout, this, &ZTDisplayLink::displayLinkOutput);
    connect(screen, &QScreen::refreshRateChanged, this, [this](qreal hertz) {
        if (hertz > 0)
            setRefreshRate(hertz);
    });
}

void ZTDisplayLink::setRefreshRate(double hertz)
{
    m_displayLink->setInterval(std::max(1, int(std::lround(1000.0 / hertz))));
}

void ZTDisplayLink::start()
{
    if (m_displayLink)
        m_displayLink->start();
}

void ZTDisplayLink::startWithHander(Hander hander)
{
    m_hander = std::move(hander);
    start();
}

void ZTDisplayLink::pause()
{
    if (m_displayLink)
        m_displayLink->stop();
}

void ZTDisplayLink::stop()
{
    pause();
}

void ZTDisplayLink::displayLinkOutput()
{
    const double t = m_clock();
    if (t - m_lastTimeInterval > 1.0 / double(m_fps)) {
        m_lastTimeInterval = t;
        if (m_hander)
            m_hander(this, t);
    }
}

} // namespace engine
