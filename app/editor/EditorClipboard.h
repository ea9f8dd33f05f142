#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorViews.h"
#include "engine/model/QVSource.h"

#include <functional>

namespace app {

// The editor's own clipboard for clips: Cut takes the timeline's pick out of
// the project and keeps it, Copy keeps a copy of it, Paste puts a copy of
// what was kept at the play head. A cut clip is pasted once; a copied one
// as often as wanted, until the next Cut. Cut and Paste are each one undo
// step, as a delete and an addition are.
//
// Main thread only. Draws nothing.
class EditorClipboard
{
public:
    // Called after every change of what is kept.
    using ChangeHandler = std::function<void()>;
    // Re-fits the timeline after an edit.
    using AdjustTimeLine = std::function<void()>;

    EditorClipboard(EditorViews& views, EditorCanvas& canvas, AdjustTimeLine adjustTimeLine);

    void setChangeHandler(ChangeHandler handler) { m_changeHandler = std::move(handler); }

    // The copy made by Copy, and the clip taken by Cut.
    const engine::QVSourcePtr& cpItem() const { return m_cpItem; }
    void setCpItem(const engine::QVSourcePtr& item);
    const engine::QVSourcePtr& cutItem() const { return m_cutItem; }
    void setCutItem(const engine::QVSourcePtr& item);
    bool canPaste() const { return m_cpItem || m_cutItem; }

    void cut();
    void copy();
    void paste();

private:
    engine::QVSourcePtr pickedSource() const;
    void changed();

    EditorViews& m_views;
    EditorCanvas& m_canvas;
    AdjustTimeLine m_adjustTimeLine;
    ChangeHandler m_changeHandler;
    engine::QVSourcePtr m_cpItem;
    engine::QVSourcePtr m_cutItem;
};

} // namespace app
