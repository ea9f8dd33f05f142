#pragma once

#include "app/editor/EditorAreaLayout.h"
#include "app/editor/DrawingPanelHost.h"
#include "app/editor/EditorCanvasCallbacks.h"
#include "app/editor/EditorChangeState.h"
#include "app/editor/EditorClipboard.h"
#include "app/editor/EditorCurrentSourceObserver.h"
#include "app/editor/EditorEditOperations.h"
#include "app/editor/EditorExportFlow.h"
#include "app/editor/EditorKeys.h"
#include "app/editor/EditorMediaOpening.h"
#include "app/editor/EditorMenuActions.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorMusicList.h"
#include "app/editor/EditorOverlayRequests.h"
#include "app/editor/EditorPanelArea.h"
#include "app/editor/EditorPlayControls.h"
#include "app/editor/EditorScrubbing.h"
#include "app/editor/EditorSelection.h"
#include "app/editor/EditorSession.h"
#include "app/editor/EditorSources.h"
#include "app/editor/EditorTimelineFit.h"
#include "app/editor/EditorTouchBar.h"
#include "app/editor/EditorTrackCallbacks.h"
#include "app/editor/EditorUndoApplication.h"
#include "app/editor/EditorViews.h"
#include "app/editor/EditorVoiceOver.h"
#include "app/editor/EditorWindowZoom.h"
#include "app/editor/EditorWiring.h"
#include "app/editor/PanelHostEditor.h"
#include "app/editor/ProjectEditCanvas.h"
#include "app/editor/SavedProjectFiles.h"
#include "app/editor/ShapePanelHost.h"
#include "app/editor/SingleShotDelay.h"
#include "app/editor/SourceViewFetch.h"
#include "app/editor/TextPanelHost.h"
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
// giving way (EditorGiveWay), opening media (EditorMediaOpening), modes and
// playback (EditorModes, EditorPlayControls), edit operations
// (EditorEditOperations), the timeline and canvas fit (EditorTimelineFit),
// undo and redo (EditorUndoApplication), the play head and the timeline's
// reports (EditorScrubbing, EditorTrackCallbacks), the views' handlers
// (EditorWiring), closing (EditorClosing), the keys (EditorKeys,
// EditorKeyFocus; the Delete key is the edit tool bar's), the menu items
// (EditorMenuActions, EditorClipboard), the touch bar (EditorTouchBar), the
// music and voice-over panels (EditorMusicList, EditorVoiceOver), the
// areas' sizes (EditorAreaLayout, EditorWindowZoom) and whether the project
// holds unsaved work (EditorChangeState). It puts up the panels
// and overlays those ask for. An editor is empty until it gets a file or a
// project; it binds the project to the engine's canvas in the preview area and to
// the timeline. A closed editor deletes itself once torn down; callbacks
// that may come later hold it through a QPointer and do nothing then.
//
// Main thread only.
class EditWindow : public QMainWindow,
                   public EditorSession,
                   public EditorMediaOpening::Target,
                   public engine::QVProjectEditViewDelegate,
                   private EditorModes::Host,
                   private EditorPlayControls::Host,
                   private EditorEditOperations::Host,
                   private EditorSources::Host,
                   private EditorCanvasCallbacks::Host,
                   private EditorExportFlow::Host,
                   private EditorUndoApplication::Host,
                   private EditorScrubbing::Host,
                   private EditorTrackCallbacks::Host,
                   private PanelHostEditor
{
    Q_OBJECT

public:
    using GiveWayBlock = std::function<void(bool finished)>;
    using CloseHandle = std::function<void()>;

    // Tool modes (`operateType`).
    enum OperateType {
        NoTool = EditorModes::NoTool,
        TextTool = EditorModes::TextTool,
        ShapeTool = EditorModes::ShapeTool,
        DrawingTool = EditorModes::DrawingTool,
        MusicTool = EditorModes::MusicTool,
        VoiceOverTool = EditorModes::VoiceOverTool,
    };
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

    // --- Quitting ---

    // Every editor not yet closed, oldest first.
    static QList<EditWindow*> openWindows();
    // Ends this editor for the program's Quit as closing it would, except
    // that an editor with unsaved work asks as giving way does (Save, Don't
    // Save or Delete, Cancel). `ended` runs once the editor has gone; never
    // when the user keeps it.
    void finishedEditForQuit(std::function<void()> ended);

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

    // --- Modes and playback (EditorModes) ---

    int operateType() const { return m_modes.operateType(); }
    int lastOperateType() const { return m_modes.lastOperateType(); }
    void setOperateType(int type) { m_modes.setOperateType(type); }
    void setOperateType(int type, bool animated, const engine::QVSourcePtr& source)
    {
        m_modes.setOperateType(type, animated, source);
    }
    bool isPlaying() const { return m_modes.isPlaying(); }
    void setIsPlaying(bool playing) { m_modes.setIsPlaying(playing); }
    bool isPreview() const { return m_modes.isPreview(); }
    void setIsPreview(bool preview) { m_modes.setIsPreview(preview); }
    bool isExporting() const { return m_modes.isExporting(); }
    void setIsExporting(bool exporting) { m_modes.setIsExporting(exporting); }
    void hiddenTextSource(bool hidden) { m_modes.hiddenTextSource(hidden); }
    void seekToTime(float time, bool isAccurate, bool force) { m_modes.seekToTime(time, isAccurate, force); }
    engine::QVSourcePtr selectedCurrentSource() const override { return m_selectedCurrentSource; }
    // The clip selected on the timeline; a video or a sound brings its speed
    // to the play tool bar.
    void setSelectedCurrentSource(const engine::QVSourcePtr& source) override;

    // --- Undo and redo (EditorUndoApplication) ---

    // A step of the undo history replayed.
    void undoManagerNoti(const platform::Notification& notification)
    {
        m_undoApplication.undoManagerNoti(notification);
    }
    // The edit tool bar's undo and redo follow the history 0.1 s later.
    void updateUndoRedoStatus() { m_undoApplication.updateUndoRedoStatus(); }
    void diselectSoureForTime(float time) override { m_undoApplication.diselectSoureForTime(time, true); }
    void diselectSoureForTime(float time, bool respond)
    {
        m_undoApplication.diselectSoureForTime(time, respond);
    }

    // --- Edit operations and fit ---

    // An edit tool operation (EditorEditOperations' codes).
    void operate(int operation, bool fromDeleteKey) { m_editOperations.operate(operation, fromDeleteKey); }
    void adjustTimeLine() override { m_fit.adjustTimeLine(); }
    void adjustTimeLineForCurrentTime(float time) { m_fit.adjustTimeLineForCurrentTime(time); }
    void adjustTimeLineForCurrentTime(float time, double projectDuration)
    {
        m_fit.adjustTimeLineForCurrentTime(time, projectDuration);
    }
    void updateEditView() override { m_fit.updateEditView(); }
    void updateEditViewForPreview(bool onBoard) { m_fit.updateEditViewForPreview(onBoard); }

    // --- Sources and selection (EditorSources, EditorSelection) ---

    // How every panel adds a source or hands a changed one back.
    void projectRefreshSource(const engine::QVSourcePtr& source, bool needSelect, bool withResponed,
                              bool undo) override
    {
        m_sources.projectRefreshSource(source, needSelect, withResponed, undo);
    }
    void projectRefreshSource(const engine::QVSourcePtr& source) { m_sources.projectRefreshSource(source); }
    void addSourceToProjectWithoutRespond(const engine::QVSourcePtr& source)
    {
        m_sources.addSourceToProjectWithoutRespond(source);
    }
    engine::QVProject::SourceList returnCurrentTimeSourcesWithSourceType(std::int32_t type) const
    {
        return m_sources.returnCurrentTimeSourcesWithSourceType(type);
    }
    bool getIsCanDeleteSource() const { return m_editOperations.getIsCanDeleteSource(); }
    void isContantVideoSource() { m_selection.isContantVideoSource(); }

    // --- The text and shape canvases' requests (EditorOverlayRequests) ---

    engine::QVTextSourcePtr inputTextViewRequestNewSourceWithPoint(const QPointF& point)
    {
        return m_overlayRequests.inputTextViewRequestNewSourceWithPoint(point);
    }
    void inputTextViewFetchViewWithSource(const engine::QVSourcePtr& source, SourceViewFetch::Completion completed)
    {
        m_overlayRequests.inputTextViewFetchViewWithSource(source, std::move(completed));
    }
    bool isShapeAreaViewSelectSourceWithShapeEditView() const
    {
        return m_overlayRequests.isShapeAreaViewSelectSourceWithShapeEditView();
    }
    double shapeRequestCurrentTime() const { return m_overlayRequests.shapeRequestCurrentTime(); }

    // --- Canvas reports (EditorCanvasCallbacks) ---

    void playAtTime(double time, double remainingTime, engine::QVProjectEditView* editView) override;
    void playFinishedWithEditView(engine::QVProjectEditView* editView) override;
    void selectedSource(const SourcePtr& source, engine::QVBaseAnnotationItemView* sourceView,
                        engine::QVProjectEditView* editView) override;
    void doubleTapSourceView(engine::QVBaseAnnotationItemView* sourceView,
                             engine::QVProjectEditView* editView) override;
    void didBeginChangeKeyFrameParameterWithSource(const SourcePtr& source,
                                                   engine::QVProjectEditView* editView) override;
    void didEndKeyFrameParameterWithSource(const SourcePtr& source, engine::QVProjectEditView* editView) override;
    void movingEditView(engine::QVProjectEditView* editView) override;
    void moveEditView(engine::QVProjectEditView* editView, bool isEnd) override;

    // --- Export (EditorExportFlow) ---

    void exportCurrentProject() { m_exportFlow.exportCurrentProject(); }
    void showExportWindow() { m_exportFlow.showExportWindow(); }
    void exportVideoWithParams(const ScreenExportParamsPtr& params, const QString& extendInfo = {},
                               const QString& filename = {})
    {
        m_exportFlow.exportVideoWithParams(params, extendInfo, filename);
    }
    void exportToGifWithParams(const VideoParams& params) { m_exportFlow.exportToGifWithParams(params); }
    // Edit > Export...: open pop-up menus close first.
    void file_exportAs();
    EditorExportFlow& exportFlow() { return m_exportFlow; }

    // --- Keys, touch bar and menus ---

    // The touch bar (EditorTouchBar): made anew on each call.
    platform::TouchBar& makeTouchBar() { return m_touchBar.makeTouchBar(); }
    platform::TouchBar* touchBar() const { return m_touchBar.touchBar(); }
    // The touch bar's time slider moved to `value` percent of the duration.
    void progressChanged(int value) { m_touchBar.progressChanged(value); }
    QSlider* progressSlider() const { return m_views.progressSlider; }
    QWidget* closeBarView() const { return m_touchBar.closeBarView(); }
    QPushButton* tb_closeBtn() const { return m_touchBar.tb_closeBtn(); }
    // The clipboard's copy and cut clip (EditorClipboard).
    engine::QVSourcePtr cpItem() const { return m_clipboard.cpItem(); }
    void setCpItem(const engine::QVSourcePtr& item) { m_clipboard.setCpItem(item); }
    engine::QVSourcePtr cutItem() const { return m_clipboard.cutItem(); }
    void setCutItem(const engine::QVSourcePtr& item) { m_clipboard.setCutItem(item); }
    // Whether the menu item of that action is enabled now (EditorMenuRules).
    bool respondsToSelector(const QString& action) const { return m_menuActions.respondsToSelector(action); }
    // The menu items' actions (EditorMenuActions).
    void file_UndoAction() { m_menuActions.file_UndoAction(); }
    void file_RedoAction() { m_menuActions.file_RedoAction(); }
    void file_CutAction() { m_menuActions.file_CutAction(); }
    void file_CopyAction() { m_menuActions.file_CopyAction(); }
    void file_PasteAction() { m_menuActions.file_PasteAction(); }
    void file_DeleteAction() { m_menuActions.file_DeleteAction(); }
    void file_clip() { m_menuActions.file_clip(); }
    void file_lastOneFrame() { m_menuActions.file_lastOneFrame(); }
    void file_nextOneFrame() { m_menuActions.file_nextOneFrame(); }
    void liteFile_lastOneFrame() { m_menuActions.file_lastOneFrame(); }
    void liteFile_nextOneFrame() { m_menuActions.file_nextOneFrame(); }
    void file_insertVideo() { m_menuActions.file_insertVideo(); }
    void file_insertPhoto() { m_menuActions.file_insertPhoto(); }
    void file_insertAudio() { m_menuActions.file_insertAudio(); }
    void annotation_text() { m_menuActions.annotation(TextTool); }
    void annotation_freehand() { m_menuActions.annotation(DrawingTool); }
    void annotation_shapes(std::uint64_t shapeStyle) { m_menuActions.annotation_shapes(shapeStyle); }
    void annotation_insertMusic() { m_menuActions.annotation(MusicTool); }
    void annotation_addVoiceover() { m_menuActions.annotation(VoiceOverTool); }

    // --- Set-up pieces ---

    void loadTools();
    void configTopToolsView();
    // Opens the separate video editor's store page (a user default; empty
    // opens nothing).
    void openEditorApp();
    // A source dropped on the preview area.
    void addDroppedSource(const engine::QVSourcePtr& source);
    // Takes the voice-over panel down for good (a change of tool keeps it).
    void removeRecordEditView() { m_voiceOver.removeRecordEditView(); }

    // --- Resize, zoom and full screen (EditorWindowZoom) ---

    // Fills the screen's available area, or goes back to the frame before.
    void zoomAction() { m_zoom->zoomAction(); }
    void toggleFullScreen() { m_zoom->toggleFullScreen(); }
    bool isFullScreen() const { return m_zoom->isFullScreen(); }
    EditorWindowZoom& windowZoom() { return *m_zoom; }
    EditorAreaLayout& areaLayout() { return *m_areas; }

    // --- Views (null once removed) ---

    engine::QVProjectEditView* projectEditView() const { return m_canvas.editView(); }
    TopToolBarView* topToolsView() const { return m_views.topToolsView; }
    QWidget* editView() const { return m_views.editView; }
    QWidget* editToolView() const { return m_views.editToolView; }
    QScrollArea* editToolScroll() const { return m_editToolScroll; }
    EditPlayView* editPlayView() const { return m_views.editPlayView; }
    QWidget* trackInfoView() const { return m_trackInfoView; }
    QWidget* operateBarView() const { return m_operateBarView; }
    QWidget* operateToolView() const { return m_operateToolView; }
    DragView* dragView() const { return m_views.dragView; }
    EditToolView* operateEditToolView() const { return m_views.operateEditToolView; }
    PlayToolView* operatePlayToolView() const { return m_views.operatePlayToolView; }
    PlayBoardView* playBoardView() const { return m_views.playBoardView; }
    TimeLineView* timeLineView() const { return m_views.timeLineView; }
    BottomToolView* bottomToolView() const { return m_views.bottomToolView; }
    TracksView* trackView() const { return m_views.trackView; }
    TextEditInfoView* textEditInfoView() const { return m_views.textEditInfoView; }
    InputTextView* inputTextView() const { return m_views.inputTextView; }
    ShapeEditView* shapeEditView() const { return m_views.shapeEditView; }
    ShapeAreaSelectView* shapeAreaSelectView() const { return m_views.shapeAreaSelectView; }
    MusicListView* musicListView() const { return m_views.musicListView; }
    DrawEditView* drawEditView() const { return m_views.drawEditView; }
    QVDrawContendView* drawContendView() const { return m_views.drawContendView; }
    RecordEditView* recordEditView() const { return m_views.recordEditView; }

    // --- EditorSession ---

    QWidget* sheetWindow() override { return this; }
    bool isShownOrMiniaturized() const override;
    // De-miniaturised, shown, in front and key.
    void bringForward() override;
    QString projectPath() const override;
    // Made for a media file rather than opened from the saved list.
    bool hasVideoPath() const { return !m_videoPath.isNull(); }
    bool discardDeletesProject() const override { return hasVideoPath() && !m_changes.wasSavedByUser(); }
    // What the close decision and quitting ask: whether the project changed
    // since it was opened or last saved.
    bool hasUnsavedWork() const override;
    void saveProject() override;
    void discardChanges() override { m_savedFiles.putBack(); }
    void removeFromWindowMenu() override;
    void releaseWindow() override;

signals:
    // What the menu items' rules read may have changed (every editor is
    // told: the rules read the current one).
    void menuStateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Keys no view took (EditorKeys).
    void keyPressEvent(QKeyEvent* event) override { m_keys.keyDown(*event); }
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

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
    // Pauses through the play tool bar and lets it drop its timers.
    void pausePlayToolBar();
    void makePlayBoard();
    void finishTearDown();
    void closeWindow();
    static void postStatusNoticeLater();
    static void notifyMenuStateChanged();
    // The project's current source changed: the selections follow it.
    void currentSourceChanged(bool hasCurrentSource);

    // The edit buttons that may run, and the zoom list for a project with
    // a video.
    void updateOperateToolsStatus() override;
    // Calls into the panels, overlays and timeline selection; filled in as
    // those land.
    void updatePreviewStatus() override { m_selection.updatePreviewStatus(); }
    void pausePlayback() override;
    void projectChanged() override { m_changes.markChanged(); }
    void removeTextEditInfoView() override { m_textPanel.removeTextEditInfoView(); }
    void removeShapeEditView() override { m_shapePanel.removeShapeEditView(); }
    void removeMusicListView() override { m_musicList.removeMusicListView(); }
    void removeQVDrawView() override { m_drawingPanel.removeQVDrawView(); }
    void showAllAnnotItemViewsExceptSource(const engine::QVSourcePtr& source) override
    {
        m_sources.showAllAnnotItemViewsExceptSource(source);
    }
    void deSelectAllAnnotItemViews() override { m_sources.deSelectAllAnnotItemViews(); }
    void showTextEditView(bool show, const engine::QVSourcePtr& source) override
    {
        m_textPanel.showTextEditView(show, source);
    }
    void showShapeEditView(bool show, const engine::QVSourcePtr& source) override
    {
        m_shapePanel.showShapeEditView(show, source);
    }
    void showQVDrawViewWithSource(const engine::QVSourcePtr& source) override
    {
        m_drawingPanel.showQVDrawViewWithSource(source);
    }
    void showMusicListView() override { m_musicList.showMusicListView(); }
    void showRecordEditView() override { m_voiceOver.showRecordEditView(); }
    void trackViewSelectTimeFinishWithSelectSource(const engine::QVSourcePtr& source) override
    {
        m_selection.trackViewSelectTimeFinishWithSelectSource(source);
    }
    void deleteTrackSourceComplention() override { m_undoApplication.deleteTrackSourceComplention(); }
    // The canvas's view of the source, once it has made one.
    void fetchSource(const engine::QVSourcePtr& source,
                     std::function<void(platform::LayerView* view)> completion) override
    {
        m_sourceViewFetch.fetchSource(source, std::move(completion));
    }

    std::unique_ptr<Ui::EditWindow> ui;
    std::vector<platform::ObserverToken> m_observers;

    QString m_videoPath;
    QString m_audioPath;
    engine::QVProjectPtr m_project;
    engine::QVSourcePtr m_selectedCurrentSource;
    CloseHandle m_closeHandle;
    bool m_isTornDown = false;
    EditorChangeState m_changes;
    // The folder's record as the user last saved it, or as it was opened.
    SavedProjectFiles m_savedFiles;

    EditorViews m_views;
    ProjectEditCanvas m_canvas;
    QPointer<QScrollArea> m_editToolScroll;
    QPointer<QWidget> m_trackInfoView;
    QPointer<QWidget> m_operateBarView;
    QPointer<QWidget> m_operateToolView;

    EditorModes m_modes;
    EditorTimelineFit m_fit;
    EditorPlayControls m_playControls;
    EditorEditOperations m_editOperations;
    SourceViewFetch m_sourceViewFetch;
    EditorSources m_sources;
    EditorSelection m_selection;
    EditorCanvasCallbacks m_canvasCallbacks;
    EditorOverlayRequests m_overlayRequests;
    EditorExportFlow m_exportFlow;
    EditorUndoApplication m_undoApplication;
    EditorScrubbing m_scrubbing;
    EditorTrackCallbacks m_trackCallbacks;
    EditorWiring m_wiring;
    EditorPanelArea m_panelArea;
    EditorMusicList m_musicList;
    EditorVoiceOver m_voiceOver;
    std::unique_ptr<EditorAreaLayout> m_areas;
    std::unique_ptr<EditorWindowZoom> m_zoom;
    EditorKeys m_keys;
    EditorClipboard m_clipboard;
    EditorMenuActions m_menuActions;
    EditorTouchBar m_touchBar;
    EditorCurrentSourceObserver m_currentSourceObserver;
    SingleShotDelay m_textUpdateDelay;
    TextPanelHost m_textPanel;
    ShapePanelHost m_shapePanel;
    DrawingPanelHost m_drawingPanel;
};

} // namespace app
