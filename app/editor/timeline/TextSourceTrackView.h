#pragma once

#include "app/editor/timeline/SourceView.h"

#include <memory>

namespace Ui {
class TextSourceTrackView;
}

namespace app {

// A text on an annotation row, in violet, showing the text itself.
//
// Main thread only; owned by its Qt parent.
class TextSourceTrackView : public SourceView
{
    Q_OBJECT

public:
    // A new view for a text source, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);
    ~TextSourceTrackView() override;

    void setSource(const engine::QVSourcePtr& source) override;
    // The text may have been edited since.
    void refresh() override;
    QLabel* stringLbl() const;

private:
    TextSourceTrackView();
    void showText();

    std::unique_ptr<Ui::TextSourceTrackView> ui;
};

} // namespace app
