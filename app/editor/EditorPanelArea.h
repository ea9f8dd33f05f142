#pragma once

#include <QPointer>
#include <QScrollArea>

namespace app {

// The tool panel area beside the preview: the scroll area whose document is
// the panel of the current tool. A panel spans the area's width and takes
// at least its own minimum height, so the area scrolls where the panel is
// taller than the room beside the preview. A scroll area deletes the document it is
// given a new one in place of; this keeps that from happening to a panel
// the editor means to keep: a panel still in place when another is shown is
// put aside, hidden, as are the panels kept on removal.
//
// Main thread only. The scroll area may be gone (a torn-down editor): then
// showing does nothing and removing only hides or deletes.
class EditorPanelArea
{
public:
    explicit EditorPanelArea(const QPointer<QScrollArea>& scroll) : m_scroll(scroll) {}

    // The area's look: the panel area's colour shows through it, and its
    // scroll bar, shown while a panel is taller than the area, is thin enough
    // to leave the controls of a panel of the area's width in view.
    static void styleArea(QScrollArea* scroll);

    // Makes the panel the area's document and shows it.
    void show(QWidget* panel);
    // Hides the panel and takes it out of the area; it lives on, a hidden
    // child of the panel area, for the next show.
    void keep(QWidget* panel);
    // Hides the panel, takes it out of the area and deletes it once its own
    // events are done.
    void drop(QWidget* panel);

private:
    void takeOut(QWidget* panel);

    const QPointer<QScrollArea>& m_scroll;
};

} // namespace app
