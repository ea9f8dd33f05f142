#pragma once

#include "app/editor/DragView.h"
#include "app/editor/EditToolView.h"
#include "app/editor/EditorMediaOpening.h"
#include "app/editor/EditorSession.h"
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
#include "engine/model/QVProject.h"
#include "engine/views/QVProjectEditView.h"
#include "engine/views/QVProjectEditViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"

#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class EditWindow;
}

namespace app {

// The video editor's window. The program keeps one editor as the current
// one (the slot below); every part of the program opens a recording, an
// audio file or a saved project for editing through the class operations,
// after asking the current editor to give way.
//
// The window owns its views (from resources/ui/EditWindow.ui) and forwards
// the editor's operations to them and to the logic classes beside it:
// giving way (EditorGiveWay), opening media (EditorMediaOpening), closing
// (EditorClosing). An editor is empty until it gets a file or a project;
// it binds the project to the engine's canvas in the preview area and to
// the timeline. A closed editor deletes itself once torn down; callbacks
// that may come later hold it through a QPointer and do nothing then.
//
// Main thread only.
class EditWindow : public QMainWindow,
                   public EditorSession,
                   public EditorMediaOpening::Target,
                   public engine::QVProjectEditViewDelegate
{
    Q_OBJECT

public:
    using GiveWayBlock = std::function<void(bool finished)>;
    using CloseHandle = std::function<void()>;

    // Tool modes (`operateType`).
    enum OperateType { NoTool = 0, TextTool = 1, ShapeTool = 2, DrawingTool = 3, MusicTool = 4, VoiceOverTool = 5 };
    // Delays of the follow-ups on the main queue.
    static constexpr double kStatusNoticeDelay = 0.3;
    static constexpr double kTextToolDelay = 0.3;
    static constexpr double kTimelineWiringDelay = 0.1;
    // A dropped file shorter than this is refused.
    static constexpr double kShortestDroppedFile = 0.1;

    // --- The current editor ---

    // A new editor, which becomes the current one (any earlier one stays
    // open but is no longer current).
    static EditWindow* window();
    static EditWindow* currentWindow();
    static void setCurrentWindow(EditWindow* window);
    // A new editor on the media file; null when the file was refused (the
    // editor has then shown why and closed).
    static EditWindow* windowWithFilePath(const QString& path);
    static EditWindow* windowWithFilePath(const QString& path, const QString& audioPath);
    static EditWindow* windowWithProject(const engine::QVProjectPtr& project);
    // Asks the current editor to give way (EditorGiveWay): for a project
    // (its folder), no at once when the editor on screen shows it already.
    static void finishedCurrentEditForProject(const QString& projectPath, GiveWayBlock block);
    static void finishedCurrentEditWithBlock(GiveWayBlock block);
    // A new editor, shown at once, that gets the saved project at `path`
    // 0.1 s later (the project becomes the current one now). Null when the
    // folder holds no project.
    static EditWindow* windowWithProjectAtPath(const QString& path);
    static constexpr double kSavedProjectDelay = 0.1;

    ~EditWindow() override;

    // --- Opening ---

    // Opens a media file as the project's clip; a refused file shows "The
    // video file is damaged." (application-modal), closes the editor and
    // leaves `videoPath` empty.
    void setVideoPath(const QString& path);
    QString videoPath() const { return m_videoPath; }
    void setAudioPath(const QString& path);
    QString audioPath() const { return m_audioPath; }
    QString projectVideoPath() const;
    engine::QVProjectPtr project() const override { return m_project; }
    // Binds the project: a new canvas in the preview area, the timeline,
    // text tool 0.3 s later.
    void setProject(const engine::QVProjectPtr& project) override;

    // --- Closing ---

    // Tear-down without saving; closes the window.
    void closeProject() override;
    // Saves, then tears down and closes.
    void saveAndClose() override;
    void removeAllViews();
    // The close button's decision (EditorClosing).
    bool windowShouldClose();
    void showAlertWindow();
    // File > Save: saves and shows where saved projects are listed.
    void file_saveAction();
    // Run once as the editor closes after a failed open.
    void setCloseHandle(CloseHandle handle) { m_closeHandle = std::move(handle); }

    // --- State ---

    int operateType() const { return m_operateType; }
    int lastOperateType() const { return m_lastOperateType; }
    void setOperateType(int type);
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing) { m_isPlaying = playing; }
    bool isPreview() const { return m_isPreview; }
    bool isExporting() const { return m_isExporting; }
    const engine::QVSourcePtr& selectedCurrentSource() const { return m_selectedCurrentSource; }
    void setSelectedCurrentSource(const engine::QVSourcePtr& source);

    // --- Set-up pieces ---

    void loadTools();
    void configTopToolsView();
    // Opens the separate video editor's store page (a user default; empty
    // opens nothing).
    void openEditorApp();
    // A source dropped on the preview area.
    void addDroppedSource(const engine::QVSourcePtr& source);

    // --- Views (null once removed) ---

    engine::QVProjectEditView* projectEditView() const { return m_projectEditView; }
    TopToolBarView* topToolsView() const { return m_topToolsView; }
    QWidget* editView() const { return m_editView; }
    QWidget* editToolView() const { return m_editToolView; }
    QScrollArea* editToolScroll() const { return m_editToolScroll; }
    EditPlayView* editPlayView() const { return m_editPlayView; }
    QWidget* trackInfoView() const { return m_trackInfoView; }
    QWidget* operateBarView() const { return m_operateBarView; }
    QWidget* operateToolView() const { return m_operateToolView; }
    DragView* dragView() const { return m_dragView; }
    EditToolView* operateEditToolView() const { return m_operateEditToolView; }
    QWidget* operatePlayToolView() const { return m_operatePlayToolView; }
    QWidget* playBoardView() const { return m_playBoardView; }
    TimeLineView* timeLineView() const { return m_timeLineView; }
    BottomToolView* bottomToolView() const { return m_bottomToolView; }
    TracksView* trackView() const { return m_trackView; }
    TextEditInfoView* textEditInfoView() const { return m_textEditInfoView; }
    InputTextView* inputTextView() const { return m_inputTextView; }
    ShapeEditView* shapeEditView() const { return m_shapeEditView; }
    ShapeAreaSelectView* shapeAreaSelectView() const { return m_shapeAreaSelectView; }
    MusicListView* musicListView() const { return m_musicListView; }
    DrawEditView* drawEditView() const { return m_drawEditView; }
    QVDrawContendView* drawContendView() const { return m_drawContendView; }
    RecordEditView* recordEditView() const { return m_recordEditView; }

    // --- EditorSession ---

    QWidget* sheetWindow() override { return this; }
    bool isShownOrMiniaturized() const override;
    // De-miniaturised, shown, in front and key.
    void bringForward() override;
    QString projectPath() const override;
    bool hasVideoPath() const override { return !m_videoPath.isNull(); }
    bool hasUnsavedWork() const override;
    void saveProject() override;
    void removeFromWindowMenu() override;
    void releaseWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EditWindow();
    void awakeFromNib();
    void fitToScreen();
    void configSourceItemLook();
    void observeNotifications();
    void refuseVideo();
    void buildCanvas();
    void dropCanvas();
    void wireTimelineLater();
    void switchToTextToolLater();
    // The shared tear-down steps before the project goes.
    void leaveProject();
    // Out of the slot when this is the current editor.
    void leaveSlot();
    void stopPlayback();
    void finishTearDown();
    void closeWindow();
    static void postStatusNoticeLater();

    // Filled in as the tools, panels and playback land.
    void updateEditView() {}
    void updateOperateToolsStatus() {}
    void updateUndoRedoStatus() {}
    void updatePreviewStatus() {}
    void exportCurrentProject() {}
    void removeMusicListView() {}

    std::unique_ptr<Ui::EditWindow> ui;
    std::vector<platform::ObserverToken> m_observers;

    QString m_videoPath;
    QString m_audioPath;
    engine::QVProjectPtr m_project;
    engine::QVSourcePtr m_selectedCurrentSource;
    CloseHandle m_closeHandle;
    int m_operateType = NoTool;
    int m_lastOperateType = NoTool;
    bool m_isPlaying = false;
    bool m_isPreview = false;
    bool m_isExporting = false;
    bool m_isTornDown = false;

    QPointer<engine::QVProjectEditView> m_projectEditView;
    QPointer<TopToolBarView> m_topToolsView;
    QPointer<QWidget> m_editView;
    QPointer<QWidget> m_editToolView;
    QPointer<QScrollArea> m_editToolScroll;
    QPointer<EditPlayView> m_editPlayView;
    QPointer<QWidget> m_trackInfoView;
    QPointer<QWidget> m_operateBarView;
    QPointer<QWidget> m_operateToolView;
    QPointer<DragView> m_dragView;
    QPointer<EditToolView> m_operateEditToolView;
    QPointer<QWidget> m_operatePlayToolView;
    QPointer<QWidget> m_playBoardView;
    QPointer<TimeLineView> m_timeLineView;
    QPointer<BottomToolView> m_bottomToolView;
    QPointer<TracksView> m_trackView;
    QPointer<TextEditInfoView> m_textEditInfoView;
    QPointer<InputTextView> m_inputTextView;
    QPointer<ShapeEditView> m_shapeEditView;
    QPointer<ShapeAreaSelectView> m_shapeAreaSelectView;
    QPointer<MusicListView> m_musicListView;
    QPointer<DrawEditView> m_drawEditView;
    QPointer<QVDrawContendView> m_drawContendView;
    QPointer<RecordEditView> m_recordEditView;
};

} // namespace app
