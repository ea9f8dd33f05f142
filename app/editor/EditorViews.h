#pragma once

#include "app/editor/DragView.h"
#include "app/editor/EditToolView.h"
#include "app/editor/PlayBoardView.h"
#include "app/editor/PlayToolView.h"
#include "app/editor/TopToolBarView.h"
#include "app/editor/panels/DrawEditView.h"
#include "app/editor/panels/InputTextView.h"
#include "app/editor/panels/MusicListView.h"
#include "app/editor/panels/QVDrawContendView.h"
#include "app/editor/panels/RecordEditView.h"
#include "app/editor/panels/ShapeAreaSelectView.h"
#include "app/editor/panels/ShapeEditView.h"
#include "app/editor/panels/TextEditInfoView.h"
#include "app/editor/timeline/BottomToolView.h"
#include "app/editor/timeline/EditPlayView.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TracksView.h"

#include <QPointer>
#include <QSlider>
#include <QWidget>

namespace app {

// The editor's child views that its logic (modes, play controls, edit
// operations, timeline fit) drives. Each is held weakly and may be null: the
// panels exist only while their tool is up, and a torn-down editor has none.
// The window fills it; tests fill it with loose views.
struct EditorViews
{
    QPointer<TopToolBarView> topToolsView;
    // The upper area, and in it the tool panel area and the preview area.
    QPointer<QWidget> editView;
    QPointer<QWidget> editToolView;
    QPointer<EditPlayView> editPlayView;
    QPointer<EditToolView> operateEditToolView;
    QPointer<PlayToolView> operatePlayToolView;
    QPointer<PlayBoardView> playBoardView;
    QPointer<DragView> dragView;
    QPointer<TimeLineView> timeLineView;
    QPointer<TracksView> trackView;
    QPointer<BottomToolView> bottomToolView;
    QPointer<TextEditInfoView> textEditInfoView;
    QPointer<InputTextView> inputTextView;
    QPointer<ShapeEditView> shapeEditView;
    QPointer<ShapeAreaSelectView> shapeAreaSelectView;
    QPointer<MusicListView> musicListView;
    QPointer<DrawEditView> drawEditView;
    QPointer<QVDrawContendView> drawContendView;
    QPointer<RecordEditView> recordEditView;
    // The touch bar's time slider: the play head as a percentage of the
    // project's duration, 0 to 100.
    QPointer<QSlider> progressSlider;
};

} // namespace app
