#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorViews.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace app {

class EditorPanelArea;

class SnapwellModel;

// The music tool's side of the editor: it puts the music list up in the tool
// area while the tool lasts, with the preview area taking dropped music, and
// takes both down again. An entry the list adds is copied into the bound
// project's "music" folder under a free name and joins the timeline at the
// canvas's time as music, selected, as one undo step; a copy shorter than
// 0.1 s is refused with the general alert and stays in the folder. The
// list's import button runs MusicImport.
//
// The list's handlers hold the editor (`window`) weakly. Main thread only.
class EditorMusicList
{
public:
    static constexpr double kShortestMusic = 0.1;

    EditorMusicList(QWidget* window, EditorViews& views, EditorCanvas& canvas, EditorSources& sources,
                    EditorPanelArea& panelArea, SnapwellModel& model);

    void showMusicListView();
    // Also withdraws the preview area's drop registration when no list is up.
    void removeMusicListView();
    // What the list's add handler does with an entry's path.
    void addFile(const QString& path);
    // What the list's import button does.
    void importFiles();

private:
    void installHandlers(MusicListView* list);

    QPointer<QWidget> m_window;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorSources& m_sources;
    EditorPanelArea& m_panelArea;
    SnapwellModel& m_model;
};

} // namespace app
