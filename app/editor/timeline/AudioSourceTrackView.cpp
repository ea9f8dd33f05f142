#include "app/editor/timeline/AudioSourceTrackView.h"

#include "ui_AudioSourceTrackView.h"

#include "app/editor/timeline/ClipLabels.h"
#include "app/ui/HexColors.h"

#include <algorithm>

namespace app {

std::unique_ptr<SourceView> AudioSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(MusicKind, source, [] { return new AudioSourceTrackView; });
}

AudioSourceTrackView::AudioSourceTrackView()
    : AudioSourceTrackView(Look{HexColors::hex("#17E6BC")})
{
    ui = std::make_unique<Ui::AudioSourceTrackView>();
    ui->setupUi(this);
    setStringLbl(ui->stringLbl);
}

AudioSourceTrackView::AudioSourceTrackView(const Look& look) : SourceView(look) {}

AudioSourceTrackView::~AudioSourceTrackView() = default;

void AudioSourceTrackView::setStringLbl(QLabel* label)
{
    m_stringLbl = label;
    setNameViews(label, nullptr);
}

void AudioSourceTrackView::setSource(const engine::QVSourcePtr& source)
{
    SourceView::setSource(source);
    if (m_stringLbl)
        m_stringLbl->setText(source ? ClipLabels::decodedFileName(source->filePath()) : QString());
}

void AudioSourceTrackView::updateDuration()
{
    if (!source() || !isTimeTextShown())
        return;
    showTimeText(ClipLabels::rangeText(source()->trimLocation(), source()->duration()));
    placeSpeedBadge();
}

float AudioSourceTrackView::headTrimLimit() const
{
    return mediaHeadTrimLimit();
}

double AudioSourceTrackView::tailTrimLimit() const
{
    return mediaTailTrimLimit();
}

void AudioSourceTrackView::applyTrim(std::int32_t controlType, float left, float right)
{
    applyMediaTrim(controlType, left, right);
}

} // namespace app
