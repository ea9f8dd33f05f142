#include "app/editor/panels/InputTextView.h"

namespace app {

InputTextView::InputTextView(QWidget* parent) : QWidget(parent)
{
    // Until its own handling of the pointer lands, the pointer reaches the
    // canvas below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InputTextView::refreshView(bool)
{
    update();
}

void InputTextView::updateSourceAnimationTextType(int)
{
    update();
}

void InputTextView::createNewTextViewWithSource(const engine::QVSourcePtr& source)
{
    if (!m_textViewSources.contains(source))
        m_textViewSources << source;
}

void InputTextView::selectSource(const engine::QVSourcePtr& source)
{
    finishEdit();
    m_source = source;
    if (m_selectHandle)
        m_selectHandle(source);
}

void InputTextView::deleteSource(const engine::QVSourcePtr& source)
{
    m_textViewSources.removeAll(source);
    if (m_source == source)
        m_source.reset();
}

void InputTextView::cancelSelectAllSources()
{
    m_source.reset();
}

void InputTextView::finishEdit()
{
    m_isEditing = false;
}

void InputTextView::removeAllAnitextView()
{
    finishEdit();
    m_source.reset();
    m_textViewSources.clear();
}

void InputTextView::clickKeyboardWithType(int type)
{
    if (!m_source)
        return;
    switch (type) {
    case DeselectKey: {
        const engine::QVSourcePtr deselected = m_source;
        cancelSelectAllSources();
        if (m_cancelSelectHandle)
            m_cancelSelectHandle(deselected);
        return;
    }
    case DeleteKey: {
        const engine::QVSourcePtr deleted = m_source;
        m_source.reset();
        if (m_deleteHandle)
            m_deleteHandle(deleted);
        return;
    }
    case EditKey:
        m_isEditing = true;
        return;
    default:
        return;
    }
}

} // namespace app
