#include "app/editor/ProjectEditCanvas.h"

namespace app {

engine::QVProjectPtr ProjectEditCanvas::project() const
{
    return m_editView ? m_editView->project() : nullptr;
}

double ProjectEditCanvas::currentTime() const
{
    return m_editView ? m_editView->currentTime() : 0;
}

QSizeF ProjectEditCanvas::defaultSize() const
{
    return m_editView ? m_editView->defaultSize() : QSizeF();
}

void ProjectEditCanvas::play()
{
    if (m_editView)
        m_editView->play();
}

void ProjectEditCanvas::pause()
{
    if (m_editView)
        m_editView->pause();
}

void ProjectEditCanvas::willSeek()
{
    if (m_editView)
        m_editView->willSeek();
}

void ProjectEditCanvas::seekToTime(double time, bool isAccurate)
{
    if (m_editView)
        m_editView->seekToTime(time, isAccurate);
}

void ProjectEditCanvas::stopSeek()
{
    if (m_editView)
        m_editView->stopSeek();
}

void ProjectEditCanvas::setViewScale(double fitScale, double zoom)
{
    if (m_editView)
        m_editView->setViewScale(fitScale, zoom);
}

void ProjectEditCanvas::reloadData(int kind)
{
    if (m_editView)
        m_editView->reloadData(kind);
}

void ProjectEditCanvas::refreshTrackViewsData()
{
    if (m_editView)
        m_editView->refreshTrackViewsData();
}

void ProjectEditCanvas::resetSpeed()
{
    if (m_editView)
        m_editView->resetSpeed();
}

platform::LayerView* ProjectEditCanvas::fetchSourceViewFromSource(const engine::QVSourcePtr& source) const
{
    return m_editView ? m_editView->fetchSourceViewFromSource(source) : nullptr;
}

} // namespace app
