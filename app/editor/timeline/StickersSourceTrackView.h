#pragma once

#include "app/editor/timeline/SourceView.h"

#include <memory>

namespace Ui {
class StickersSourceTrackView;
}

namespace app {

// A sticker on an annotation row, in orange like a drawing, named by its
// file.
//
// Main thread only; owned by its Qt parent.
class StickersSourceTrackView : public SourceView
{
    Q_OBJECT

public:
    // A new view for a source of this kind, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);
    ~StickersSourceTrackView() override;

    void setSource(const engine::QVSourcePtr& source) override;
    QLabel* stringLbl() const;

private:
    StickersSourceTrackView();

    std::unique_ptr<Ui::StickersSourceTrackView> ui;
};

} // namespace app
