#pragma once

class QScrollArea;
class QWidget;

namespace app {

// The editor's tool area: a scroll area whose document view is the panel of
// the current tool. A panel that gives way is taken out, never deleted by
// the area: the host of each panel decides whether it goes or stays for its
// next show (the text and voice-over panels stay).
//
// Main thread only.
struct ToolPanelArea
{
    // Makes `panel` the area's document view; the one up before is taken out
    // (and so hidden, without a parent).
    static void show(QScrollArea* area, QWidget* panel);
    // Takes `panel` out of the area when it is the one up.
    static void takeOut(QScrollArea* area, QWidget* panel);
};

} // namespace app
