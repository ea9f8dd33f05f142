#include "platform/gl/VitrelUIElement.h"

#include "platform/foundation/Dispatch.h"
#include "platform/gl/GLLog.h"
#include "platform/gl/VitrelContext.h"

namespace platform::gl {

VitrelUIElement::VitrelUIElement(QWidget* view)
    : VitrelPicture(QImage())
    , m_view(view)
    , m_drawsWidget(true)
{
}

VitrelUIElement::VitrelUIElement(const QImage& picture, const VitrelOpenGLContextPtr& context)
    : VitrelPicture(picture, context)
{
}

bool VitrelUIElement::update()
{
    if (m_drawsWidget) {
        QImage drawn;
        const auto draw = [this, &drawn] {
            if (!m_view || m_view->size().isEmpty())
                return;
            drawn = QImage(m_view->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            m_view->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        };
        if (VitrelContext::isOnProcessingQueue())
            qCWarning(lcGL) << "a widget is drawn on the main thread, not on the processing queue:"
                            << "the last drawing is sent";
        else
            platform::Dispatch::main()->sync(draw);
        if (!drawn.isNull())
            setImage(drawn);
    }
    return processImage();
}

} // namespace platform::gl
