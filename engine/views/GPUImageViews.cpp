#include "engine/views/GPUImageViews.h"

#include "engine/gl/PVVitrelView.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/model/QVVideoGeneral.h"

namespace engine {

QWidget* gpuImageViewWithFrame(const QRect& frame, QWidget* parent)
{
    if (QVVideoGeneral::gpuImageViewKind() == QVVideoGeneral::PreviewViewKind::Metal)
        return new QVMetalImageView(frame, parent);
    auto* view = new PVVitrelView(parent);
    view->setGeometry(frame);
    return view;
}

} // namespace engine
