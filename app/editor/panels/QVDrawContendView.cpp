#include "app/editor/panels/QVDrawContendView.h"

namespace app {

void QVDrawContendView::clickKeyboardWithType(int type)
{
    if (type == CancelKey || type == ReturnKey) {
        if (m_cancelSelecthandle)
            m_cancelSelecthandle();
    } else if (type == DeleteKey && m_deleteHandle && m_imageSource) {
        const engine::QVSourcePtr deleted = m_imageSource;
        m_imageSource.reset();
        m_deleteHandle(deleted);
    }
}

} // namespace app
