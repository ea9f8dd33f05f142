#include "app/editor/EditorTimelineFit.h"

#include "app/base/SnapwellModel.h"

#include <algorithm>
#include <cmath>

namespace app {

EditorTimelineFit::EditorTimelineFit(EditorViews& views, EditorCanvas& canvas, const EditorModes& modes)
    : m_views(views), m_canvas(canvas), m_modes(modes)
{
}

double EditorTimelineFit::fitScale(const QSizeF& container, const QSizeF& defaultSize)
{
    return std::min(container.width() / defaultSize.width(), container.height() / defaultSize.height());
}

QRectF EditorTimelineFit::panelFrame(const QRectF& bounds)
{
    QRectF frame = bounds;
    if (frame.height() < kShortestPanel) {
        frame.setY(bounds.height() - kShortestPanel);
        frame.setHeight(kShortestPanel);
    }
    return frame;
}

float EditorTimelineFit::progressForPlayHead(float progress, float playHead, float visibleWidth, float scrollRange)
{
    // Without a range to scroll there is no position to move to.
    if (!(scrollRange > 0))
        return progress;
    const float left = progress * scrollRange;
    if (left > playHead)
        return playHead / scrollRange;
    if (playHead > left + visibleWidth)
        return std::max(0.0f, playHead - visibleWidth) / scrollRange;
    return progress;
}

void EditorTimelineFit::timeLineUpdated(double currentTime, float progress, float sliderPercent)
{
    TimeLineView* ruler = m_views.timeLineView;
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->setCurrentTime(currentTime);
    if (BottomToolView* bar = m_views.bottomToolView) {
        bar->setEnableSlider(ruler && ruler->requestSliderBar());
        bar->setProgress(progress);
        bar->setSliderPercent(sliderPercent);
    }
    if (m_views.trackView && ruler) {
        m_views.trackView->updateOriginTime(ruler->originTime(), ruler->pixPerSeconds());
        m_views.trackView->setCurrentTime(currentTime);
    }
}

void EditorTimelineFit::adjustTimeLine()
{
    if (m_views.timeLineView)
        adjustTimeLineForCurrentTime(float(m_views.timeLineView->currentTime()));
}

void EditorTimelineFit::adjustTimeLineForCurrentTime(float time)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (project)
        adjustTimeLineForCurrentTime(time, project->duration());
}

void EditorTimelineFit::adjustTimeLineForCurrentTime(float time, double projectDuration)
{
    TimeLineView* ruler = m_views.timeLineView;
    BottomToolView* bar = m_views.bottomToolView;
    PlayToolView* playTool = m_views.operatePlayToolView;
    if (!ruler || !bar)
        return;
    ruler->setOutDrag(true);
    const bool scrolls = bar->enableSlider();
    float progress = bar->progress();
    if (std::abs(projectDuration - ruler->duration()) > kDurationTolerance) {
        const float scale = ruler->adjustScaleForDuration(float(projectDuration));
        if (playTool)
            playTool->setDuration(projectDuration);
        ruler->setDuration(projectDuration);
        if (ruler->scale() < 1.0f) {
            const float clamped = std::clamp(scale, 0.0f, 1.0f);
            ruler->setScale(clamped);
            bar->setScale(clamped);
        }
    }
    // A project that became shorter than where the play head stood takes
    // it back to its end: the readout never shows a time past the end.
    if (projectDuration > 0 && ruler->currentTime() > projectDuration)
        ruler->updateCurrentTime(projectDuration);
    if (scrolls) {
        const double pixPerSeconds = ruler->pixPerSeconds();
        const float visibleWidth = float(double(ruler->width()) - ruler->frontOffset() - TimeLineView::kRightMargin);
        const float scrollRange = float(ruler->duration() * pixPerSeconds) - visibleWidth;
        const float playHead = float(pixPerSeconds * time);
        ruler->setProgress(progressForPlayHead(progress, playHead, visibleWidth, scrollRange));
    }
    ruler->setOutDrag(false);
    if (playTool)
        playTool->setDuration(projectDuration);
    // Its action reads the value as a percentage of the duration, so it is
    // given the play head in those terms rather than the scroll position.
    if (QSlider* slider = m_views.progressSlider; slider && projectDuration > 0)
        slider->setValue(int(std::lround(std::clamp(double(time) / projectDuration, 0.0, 1.0) * 100)));
}

void EditorTimelineFit::fitCanvas(const QWidget* container, bool fitWhole)
{
    if (!container)
        return;
    const double fit = fitScale(container->size(), m_canvas.defaultSize());
    const double zoom = m_views.operatePlayToolView ? m_views.operatePlayToolView->currentZoomValue() : 0;
    if (zoom < kFitZoomBelow || fitWhole)
        m_canvas.setViewScale(fit, 1.0);
    else
        m_canvas.setViewScale(fit, zoom / fit);
}

void EditorTimelineFit::updateEditView()
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return;
    const QWidget* canvas = m_canvas.view();
    fitCanvas(canvas ? canvas->parentWidget() : nullptr, m_modes.isPreview());
    const QRect panels =
        m_views.editToolView ? panelFrame(QRectF(m_views.editToolView->rect())).toRect() : QRect();
    const QRect canvasFrame = canvas ? canvas->geometry() : QRect();
    const double projectScale = project->viewState().scale;
    if (m_views.inputTextView) {
        m_views.inputTextView->setProjectScale(projectScale);
        m_views.inputTextView->setGeometry(canvasFrame);
        m_views.inputTextView->finishEdit();
        if (m_views.textEditInfoView)
            m_views.textEditInfoView->setGeometry(panels);
    }
    if (m_views.shapeAreaSelectView) {
        m_views.shapeAreaSelectView->setProjectScale(projectScale);
        m_views.shapeAreaSelectView->setGeometry(canvasFrame);
        if (m_views.shapeEditView)
            m_views.shapeEditView->setGeometry(panels);
    }
    if (m_views.drawContendView) {
        m_views.drawContendView->setProjectScale(projectScale);
        m_views.drawContendView->setGeometry(canvasFrame);
        if (m_views.drawEditView)
            m_views.drawEditView->setGeometry(panels);
    }
    if (m_views.recordEditView)
        m_views.recordEditView->setGeometry(panels);
    SnapwellModel::shareModel().setProjectScale(projectScale);
}

void EditorTimelineFit::updateEditViewForPreview(bool onBoard)
{
    if (!m_canvas.project())
        return;
    const QWidget* container = onBoard && m_views.playBoardView ? m_views.playBoardView->playContentView()
                                                                 : static_cast<QWidget*>(m_views.editPlayView);
    fitCanvas(container, onBoard);
}

} // namespace app
