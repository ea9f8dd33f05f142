#pragma once

#include "app/editor/timeline/SourceView.h"

#include <memory>

namespace Ui {
class ShapeSourceTrackView;
}

namespace app {

// A shape on an annotation row, in yellow, with the name and icon of its
// style ("Rectangle", "Oval", "Arrow", "Line").
//
// Main thread only; owned by its Qt parent.
class ShapeSourceTrackView : public SourceView
{
    Q_OBJECT

public:
    // A new view for a shape source, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);
    ~ShapeSourceTrackView() override;

    void setSource(const engine::QVSourcePtr& source) override;
    // The style may have been changed in the shape panel since.
    void refresh() override;
    QLabel* iconIV() const;
    QLabel* stringLbl() const;

private:
    ShapeSourceTrackView();

    std::unique_ptr<Ui::ShapeSourceTrackView> ui;
    // The style the label and icon show; none yet.
    int m_shownIndex = -1;
};

} // namespace app
