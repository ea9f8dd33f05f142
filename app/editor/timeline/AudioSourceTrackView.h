#pragma once

#include "app/editor/timeline/SourceView.h"

#include <memory>

namespace Ui {
class AudioSourceTrackView;
}

namespace app {

// A music clip on an audio row, in green, named by its file (escapes
// decoded) and labelled with its range in the media on hover. Its edges
// trim only within the media: the left edge moves the in-point and keeps
// the out-point where it was.
//
// Main thread only; owned by its Qt parent.
class AudioSourceTrackView : public SourceView
{
    Q_OBJECT

public:
    // A new view for a music source, or none for any other.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);
    ~AudioSourceTrackView() override;

    void setSource(const engine::QVSourcePtr& source) override;
    void updateDuration() override;
    QLabel* stringLbl() const { return m_stringLbl; }

protected:
    // For the voice-over kind, which brings its own form: its look, then
    // its name label once the form is set up.
    explicit AudioSourceTrackView(const Look& look);
    void setStringLbl(QLabel* label);

    float headTrimLimit() const override;
    double tailTrimLimit() const override;
    void applyTrim(std::int32_t controlType, float left, float right) override;

private:
    AudioSourceTrackView();

    std::unique_ptr<Ui::AudioSourceTrackView> ui;
    QLabel* m_stringLbl = nullptr;
};

} // namespace app
