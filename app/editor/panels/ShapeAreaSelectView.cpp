#include "app/editor/panels/ShapeAreaSelectView.h"

namespace app {

void ShapeAreaSelectView::clickKeyboardWithType(int type)
{
    if (type == CancelKey || type == ReturnKey) {
        if (m_cancelSelectHandle)
            m_cancelSelectHandle();
    } else if (type == DeleteKey && m_imageSource) {
        const engine::QVSourcePtr deleted = m_imageSource;
        if (m_deleteSourceHandle)
            m_deleteSourceHandle(deleted);
    } else {
        return;
    }
    m_imageSource.reset();
}

} // namespace app
