#include "engine/annotation/QVMappingView.h"

namespace engine {

QVMappingView::QVMappingView(const QRectF& frame) : QVBaseAnnotationItemView(frame) {}

QVMappingView::~QVMappingView() = default;

void QVMappingView::mouseDown(platform::LayerEvent& event)
{
    QVBaseAnnotationItemView::mouseDown(event);
    if (m_mouseDownHandle)
        m_mouseDownHandle(event);
}

void QVMappingView::mouseDragged(platform::LayerEvent& event)
{
    QVBaseAnnotationItemView::mouseDragged(event);
    if (m_mappingViewFrameChange)
        m_mappingViewFrameChange();
}

void QVMappingView::mouseUp(platform::LayerEvent& event)
{
    QVBaseAnnotationItemView::mouseUp(event);
    if (m_mouseUpHandle)
        m_mouseUpHandle(event);
}

} // namespace engine
