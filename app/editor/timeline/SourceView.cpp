#include "app/editor/timeline/SourceView.h"

#include "app/editor/EditorSourceKinds.h"

#include <QPainter>

namespace app {

namespace {

const QColor kClipColor(0x3B, 0x99, 0xFC);

} // namespace

std::int32_t SourceView::sourceTypeWithSource(const engine::QVSourcePtr& source)
{
    using engine::QVSource;
    if (!source)
        return OtherKind;
    const std::int32_t subType = source->subType();
    switch (source->sourceType()) {
    case QVSource::TextSource:
        return TextKind;
    case QVSource::VideoSource:
        return VideoKind;
    case QVSource::AudioSource:
        if (subType == QVSource::MusicSubType || subType == 0)
            return MusicKind;
        return subType == QVSource::VoiceSubType ? VoiceOverKind : OtherKind;
    case QVSource::ImageSource:
        // Shapes are saved drawings too, marked apart by the shape canvas.
        if (EditorSourceKinds::isShape(*source))
            return ShapeKind;
        if (subType == QVSource::DrawingSubType)
            return DrawingKind;
        if (subType == QVSource::StickerSubType)
            return StickerKind;
        return subType == QVSource::ClipSubType ? PhotoKind : OtherKind;
    default:
        return OtherKind;
    }
}

SourceView::SourceView(engine::QVSourcePtr source, QWidget* parent) : QWidget(parent), m_source(std::move(source))
{
}

void SourceView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void SourceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kClipColor.darker(m_isSelected ? 100 : 150));
}

} // namespace app
