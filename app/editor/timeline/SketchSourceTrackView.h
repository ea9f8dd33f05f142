#pragma once

#include "app/editor/timeline/SourceView.h"

#include <memory>

namespace Ui {
class SketchSourceTrackView;
}

namespace app {

// A freehand drawing on an annotation row, in orange, named by its file.
//
// Main thread only; owned by its Qt parent.
class SketchSourceTrackView : public SourceView
{
    Q_OBJECT

public:
    // A new view for a source of this kind, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);
    ~SketchSourceTrackView() override;

    void setSource(const engine::QVSourcePtr& source) override;
    QLabel* stringLbl() const;

private:
    SketchSourceTrackView();

    std::unique_ptr<Ui::SketchSourceTrackView> ui;
};

} // namespace app
