#pragma once

#include "app/editor/EditorCanvas.h"
#include "engine/views/QVProjectEditView.h"

#include <QPointer>

namespace app {

// The editor's canvas as its logic sees it: the engine's canvas of the bound
// project, while there is one.
//
// Main thread only.
class ProjectEditCanvas : public EditorCanvas
{
public:
    engine::QVProjectEditView* editView() const { return m_editView; }
    void setEditView(engine::QVProjectEditView* editView) { m_editView = editView; }

    QWidget* view() const override { return m_editView; }
    engine::QVProjectPtr project() const override;
    double currentTime() const override;
    QSizeF defaultSize() const override;
    void play() override;
    void pause() override;
    void willSeek() override;
    void seekToTime(double time, bool isAccurate) override;
    void stopSeek() override;
    void setViewScale(double fitScale, double zoom) override;
    void reloadData(int kind) override;
    void refreshTrackViewsData() override;
    void resetSpeed() override;
    platform::LayerView* fetchSourceViewFromSource(const engine::QVSourcePtr& source) const override;

private:
    QPointer<engine::QVProjectEditView> m_editView;
};

} // namespace app
