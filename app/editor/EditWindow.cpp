#include "app/editor/EditWindow.h"

#include "ui_EditWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorCanvasPlacement.h"
#include "app/editor/EditorClosing.h"
#include "app/editor/EditorGiveWay.h"
#include "app/editor/EditorKeyFocus.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/ScreenExport.h"
#include "app/editor/timeline/SourceView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenuWindow.h"
#include "app/ui/WindowMenuEntries.h"
#include "app/ui/WindowPresentation.h"
#include "engine/annotation/QVSourceItemViewConfig.h"
#include "engine/model/QVProjectManager.h"
#include "engine/views/QVVideoView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LayerView.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSlider>
#include <QUrl>

namespace app {

namespace {

QPointer<EditWindow>& slot()
{
    static QPointer<EditWindow> current;
    return current;
}

// Every editor from its construction to its destruction. The menu state
// reaches them through this list: finding them among the application's
// top-level widgets walks every widget of every window, thousands with a
// long project, and the timeline asks for it on each relayout.
QList<EditWindow*>& openEditors()
{
    static QList<EditWindow*> editors;
    return editors;
}

QColor hex(const char* text)
{
    return HexColors::colorWithHexString(QString::fromLatin1(text)).value_or(QColor());
}

void setMenuItemEnabled(EditorHandOffs::MenuItem item, bool enabled)
{
    if (EditorHandOffs::shared().setMenuItemEnabled)
        EditorHandOffs::shared().setMenuItemEnabled(item, enabled);
}

// Lays the widget and everything in it out now, as showing it would: the
// outer layouts first, so that each inner one works in its final size.
void layOutNow(QWidget* widget)
{
    if (widget->layout())
        widget->layout()->activate();
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        layOutNow(child);
}

void disableSaveAndExport()
{
    setMenuItemEnabled(EditorHandOffs::MenuItem::Save, false);
    setMenuItemEnabled(EditorHandOffs::MenuItem::Export, false);
}

} // namespace

// --- The current editor ---

EditWindow* EditWindow::window()
{
    auto* editor = new EditWindow();
    setCurrentWindow(editor);
    return editor;
}

EditWindow* EditWindow::currentWindow()
{
    return slot();
}

void EditWindow::setCurrentWindow(EditWindow* window)
{
    slot() = window;
    notifyMenuStateChanged();
}

EditWindow* EditWindow::windowWithFilePath(const QString& path)
{
    const QPointer<EditWindow> editor = window();
    editor->setVideoPath(path);
    return editor && editor->hasVideoPath() ? editor.data() : nullptr;
}

EditWindow* EditWindow::windowWithFilePath(const QString& path, const QString& audioPath)
{
    const QPointer<EditWindow> editor = window();
    editor->setVideoPath(path);
    if (!editor || !editor->hasVideoPath())
        return nullptr;
    editor->setAudioPath(audioPath);
    return editor;
}

EditWindow* EditWindow::windowWithProject(const engine::QVProjectPtr& project)
{
    EditWindow* editor = window();
    editor->setProject(project);
    return editor;
}

void EditWindow::finishedCurrentEditForProject(const QString& projectPath, GiveWayBlock block)
{
    EditorGiveWay(EditorAlerts::shared()).finishedCurrentEditForProject(currentWindow(), projectPath, std::move(block));
}

void EditWindow::finishedCurrentEditWithBlock(GiveWayBlock block)
{
    EditorGiveWay(EditorAlerts::shared()).finishedCurrentEditWithBlock(currentWindow(), std::move(block));
}

// --- Quitting ---

QList<EditWindow*> EditWindow::openWindows()
{
    QList<EditWindow*> open;
    for (EditWindow* editor : openEditors()) {
        if (!editor->m_isTornDown)
            open.append(editor);
    }
    return open;
}

void EditWindow::finishedEditForQuit(std::function<void()> ended)
{
    if (m_isTornDown) {
        ended();
        return;
    }
    if (WindowPresentation::attachedSheet(this)) {
        // The editor asks something already (an earlier Quit's prompt among
        // others): that answer comes first, and a second prompt would stack
        // on it.
        bringForward();
        return;
    }
    // A voice-over under way is part of what the prompt saves or discards.
    m_voiceOver.finishRecording();
    if (hasUnsavedWork()) {
        EditorGiveWay(EditorAlerts::shared()).finishedCurrentEditWithBlock(this, [ended](bool) { ended(); });
        return;
    }
    if (windowShouldClose())
        ended();
}

EditWindow* EditWindow::windowWithProjectAtPath(const QString& path)
{
    const engine::QVProjectPtr project = engine::QVProject::projectWithFilePath(path);
    if (!project)
        return nullptr;
    engine::QVProjectManager::defaultManager().setCurrentProject(project);
    EditWindow* editor = window();
    editor->bringForward();
    const QPointer<EditWindow> self(editor);
    platform::Dispatch::after(kSavedProjectDelay, [self, project] {
        if (self && !self->m_isTornDown)
            self->setProject(project);
    });
    return editor;
}

// --- Set-up ---

EditWindow::EditWindow()
    : QMainWindow(nullptr),
      ui(std::make_unique<Ui::EditWindow>()),
      // The shared history's steps are the current editor's.
      m_changes([this] { return slot() == this && m_project; }),
      m_modes(m_views, m_canvas, *this),
      m_fit(m_views, m_canvas, m_modes),
      m_playControls(this, m_views, m_canvas, m_modes, m_fit, *this),
      m_editOperations(this, m_views, m_canvas, m_modes, *this),
      m_sourceViewFetch(this, m_canvas),
      m_sources(m_views, m_canvas, *this),
      m_selection(m_views, m_canvas, m_modes, m_editOperations, m_sources, m_sourceViewFetch),
      m_canvasCallbacks(this, m_views, m_canvas, m_modes, *this),
      m_overlayRequests(m_views, m_canvas, m_sources, m_sourceViewFetch),
      m_exportFlow(this, *this),
      m_undoApplication(this, m_views, m_canvas, m_modes, *this),
      m_scrubbing(this, m_views, m_canvas, m_modes, *this),
      m_trackCallbacks(this, m_views, m_canvas, m_modes, m_fit, *this),
      m_wiring(this, m_views),
      m_panelArea(m_editToolScroll),
      m_musicList(this, m_views, m_canvas, m_sources, m_panelArea, SnapwellModel::shareModel()),
      m_voiceOver(this, m_views, m_canvas, m_modes, m_sources, m_panelArea, SnapwellModel::shareModel()),
      m_keys(this, m_views, m_canvas, m_modes, m_fit),
      m_clipboard(m_views, m_canvas, [this] { adjustTimeLine(); }),
      m_menuActions(m_views, m_modes, m_editOperations, m_clipboard,
                    {[this] { updatePreviewStatus(); }, [this] { adjustTimeLine(); },
                     [this] { return !m_videoPath.isEmpty() || !m_audioPath.isEmpty(); }},
                    [] { return currentWindow() ? &currentWindow()->m_menuActions : nullptr; }),
      m_touchBar(this, m_views, m_canvas, m_modes),
      m_currentSourceObserver(this, [this](bool hasCurrentSource) { currentSourceChanged(hasCurrentSource); }),
      m_textPanel(this, m_views, m_canvas, m_panelArea, m_sources, m_overlayRequests, m_textUpdateDelay, *this),
      m_shapePanel(this, m_views, m_canvas, m_panelArea, m_modes, m_sources, m_overlayRequests, m_overlayRequests,
                   *this),
      m_drawingPanel(this, m_views, m_canvas, m_panelArea, m_modes, m_sources, *this)
{
    openEditors().append(this);
    ui->setupUi(this);
    m_views.topToolsView = ui->topToolsView;
    m_views.editView = ui->editView;
    m_views.editToolView = ui->editToolView;
    m_editToolScroll = ui->editToolScroll;
    m_views.editPlayView = ui->editPlayView;
    m_trackInfoView = ui->trackInfoView;
    m_operateBarView = ui->operateBarView;
    m_operateToolView = ui->operateToolView;
    m_views.dragView = ui->dragView;
    m_views.operateEditToolView = ui->operateEditToolView;
    m_views.operatePlayToolView = ui->operatePlayToolView;
    m_views.timeLineView = ui->timeLineView;
    m_views.bottomToolView = ui->bottomToolView;
    m_views.trackView = ui->trackView;
    // Made for the touch bar, which shows it; the window itself never does.
    m_views.progressSlider = new QSlider(Qt::Horizontal, this);
    m_views.progressSlider->setRange(0, 100);
    m_views.progressSlider->hide();
    m_areas = std::make_unique<EditorAreaLayout>(m_views, m_trackInfoView, m_operateBarView);
    m_zoom = std::make_unique<EditorWindowZoom>(this, m_views, *m_areas, m_fit);
    awakeFromNib();
}

EditWindow::~EditWindow()
{
    openEditors().removeOne(this);
    m_observers.clear();
    if (m_canvas.editView())
        m_canvas.editView()->setDelegate(nullptr);
}

void EditWindow::awakeFromNib()
{
    setWindowTitle(platform::localized("Edit"));
    setAutoFillBackground(true);
    setLayerBackground(centralWidget(), hex("#29272E"));
    setLayerBackground(m_views.editToolView, hex("#29272E"));
    // The panel area's colour shows through the scroll view that holds the panels.
    setLayerBackground(m_editToolScroll, Qt::transparent);
    m_editToolScroll->viewport()->setAutoFillBackground(false);
    WindowMenuEntries::shared().addWindowsItem(this, platform::localized("Edit"));
    setLayerBackground(m_views.editView, hex("#1A1A1A"));
    configSourceItemLook();
    loadTools();
    setIsPlaying(false);
    setOperateType(NoTool);
    const QPointer<EditWindow> self(this);
    m_views.editPlayView->setAddFilesHandle([self](const engine::QVSourcePtr& source) {
        if (self)
            self->addDroppedSource(source);
    });
    observeNotifications();
    m_clipboard.setChangeHandler(&EditWindow::notifyMenuStateChanged);
    if (EditorHandOffs::shared().installMenuBar)
        EditorHandOffs::shared().installMenuBar(*this);
    postStatusNoticeLater();
    setMenuItemEnabled(EditorHandOffs::MenuItem::Save, true);
    setMenuItemEnabled(EditorHandOffs::MenuItem::FileList, true);
    setMenuItemEnabled(EditorHandOffs::MenuItem::Export, true);
    layOutNow(this);
    m_areas->keepLeastSize();
    fitToScreen();
    SNAnalyticsEdit::defaultAnalytics().finishedEvent();
}

void EditWindow::configSourceItemLook()
{
    engine::QVSourceItemViewConfig& config = engine::QVSourceItemViewConfig::defaultConfig();
    config.setSupportSelectType(engine::QVSourceItemViewConfig::SelectAnnotations);
    config.setLineWidth(1.0);
    config.setIsDotted(true);
    config.setLineColor(hex("#3B99FC"));
    config.setFrameNodeType(5);
    config.setNodeColor(hex("#3B99FC"));
    config.setNodeIsDotted(false);
    QColor outer = hex("#FFFFFF");
    outer.setAlphaF(0.87f);
    config.setNodeOuterCircle(outer);
    config.setNodeOuterIsDotted(false);
}

void EditWindow::observeNotifications()
{
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const QPointer<EditWindow> self(this);
    const auto forward = [self](void (EditorPlayControls::*request)(const platform::Notification&)) {
        return [self, request](const platform::Notification& notification) {
            if (self)
                (self->m_playControls.*request)(notification);
        };
    };
    m_observers.push_back(center.addObserverForName(EditorNotices::kAudioPlayNotification, nullptr,
                                                    forward(&EditorPlayControls::startPlayMusiclistFile)));
    m_observers.push_back(center.addObserverForName(EditorNotices::kProjectStopPlayNoti, nullptr,
                                                    forward(&EditorPlayControls::projectStopPlayNoti)));
    m_observers.push_back(center.addObserverForName(EditorNotices::kProjectStartPlayNoti, nullptr,
                                                    forward(&EditorPlayControls::projectStartPlayNoti)));
    m_observers.push_back(center.addObserverForName(QVUndoManager::kUndoManagerNotification, nullptr,
                                                    [self](const platform::Notification& notification) {
                                                        if (self)
                                                            self->undoManagerNoti(notification);
                                                    }));
    m_observers.push_back(center.addObserverForName(QVUndoManager::kUndoManagerStatusChangeNotification,
                                                    nullptr, [self](const platform::Notification&) {
                                                        if (self)
                                                            self->updateUndoRedoStatus();
                                                        notifyMenuStateChanged();
                                                    }));
}

void EditWindow::fitToScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    const QRect frame = geometry();
    const int width = std::min(visible.width(), frame.width());
    const int height = std::min(visible.height(), frame.height());
    resize(width, height);
    // A move places the frame, title bar included, where the size leaves
    // the content.
    move(visible.x() + (visible.width() - width) / 2, visible.y());
}

void EditWindow::loadTools()
{
    configTopToolsView();
    m_wiring.connectEditTool(m_editOperations);
    new EditorKeyFocus(this);
    updateOperateToolsStatus();
    m_wiring.connectPlayTool(m_playControls);
    m_wiring.connectSplitter(*m_areas, m_fit);
    const QPointer<EditWindow> self(this);
    m_wiring.connectTimeline(m_fit, [self] { self->updateOperateToolsStatus(); });
    m_wiring.connectTrackArea(m_scrubbing, m_trackCallbacks);
    makePlayBoard();
    m_wiring.connectPlayBoard(m_playControls);
}

void EditWindow::makePlayBoard()
{
    // The board covers the window's content while it shows.
    PlayBoardView* board = PlayBoardView::view(centralWidget());
    board->setGeometry(centralWidget()->rect());
    board->hide();
    m_views.playBoardView = board;
}

void EditWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_views.playBoardView)
        m_views.playBoardView->setGeometry(centralWidget()->rect());
    m_zoom->windowDidResize();
}

void EditWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_zoom->windowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
}

void EditWindow::configTopToolsView()
{
    const QPointer<EditWindow> self(this);
    m_views.topToolsView->setOperateHander([self](TopToolBarView*, int type) {
        if (!self)
            return;
        platform::NotificationCenter::defaultCenter().postNotificationName(kHiddenBasePopViewNoti);
        if (type == self->operateType())
            return;
        platform::Dispatch::async([self, type] {
            if (self)
                self->setOperateType(type);
        });
        if (self->m_views.trackView && self->m_views.trackView->selectedSourceView())
            self->m_views.trackView->diselectAllViews();
        self->updatePreviewStatus();
    });
    m_views.topToolsView->setExportHander([self](TopToolBarView*) {
        if (!self)
            return;
        platform::NotificationCenter::defaultCenter().postNotificationName(kHiddenBasePopViewNoti);
        self->exportCurrentProject();
    });
    m_views.topToolsView->setEditorBlock([self] {
        if (self)
            self->openEditorApp();
    });
}

void EditWindow::openEditorApp()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(EditorNotices::kScreenJumpToEditor)) {
        SNAnalytics::trackEvent(QStringLiteral("Vidlark Editor"));
        defaults.setBool(true, EditorNotices::kScreenJumpToEditor);
        defaults.synchronize();
    }
    const QString link = defaults.stringForKey(EditorNotices::kVideoEditorStoreLinkKey);
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl(link));
}

void EditWindow::setSelectedCurrentSource(const engine::QVSourcePtr& source)
{
    m_selectedCurrentSource = source;
    PlayToolView* playTool = m_views.operatePlayToolView;
    if (!playTool)
        return;
    const bool hasSpeed = source && (source->sourceType() == engine::QVSource::VideoSource ||
                                     source->sourceType() == engine::QVSource::AudioSource);
    playTool->setSpeedClickEnable(hasSpeed);
    if (hasSpeed)
        playTool->setSpeed(source->parameter()->speed());
    notifyMenuStateChanged();
}

void EditWindow::updateOperateToolsStatus()
{
    m_selection.updateOperateToolsStatus();
    notifyMenuStateChanged();
}

void EditWindow::currentSourceChanged(bool hasCurrentSource)
{
    if (hasCurrentSource) {
        updatePreviewStatus();
        updateOperateToolsStatus();
        return;
    }
    // A row picked as a whole belongs to no source: it stays picked.
    if (m_views.trackView && m_views.trackView->selectedSourceView())
        m_views.trackView->diselectAllViewsWithoutRespond();
    deSelectAllAnnotItemViews();
    updateOperateToolsStatus();
    updatePreviewStatus();
}

void EditWindow::notifyMenuStateChanged()
{
    // Over a copy, asking again for each: a slot may open or close an editor.
    for (EditWindow* editor : QList<EditWindow*>(openEditors())) {
        if (openEditors().contains(editor))
            emit editor->menuStateChanged();
    }
}

// --- Canvas reports ---

void EditWindow::playAtTime(double time, double, engine::QVProjectEditView*)
{
    m_canvasCallbacks.playAtTime(time);
}

void EditWindow::playFinishedWithEditView(engine::QVProjectEditView*)
{
    m_canvasCallbacks.playFinished();
}

void EditWindow::selectedSource(const SourcePtr& source, engine::QVBaseAnnotationItemView* sourceView,
                                engine::QVProjectEditView*)
{
    m_canvasCallbacks.selectedSource(source, sourceView);
}

void EditWindow::doubleTapSourceView(engine::QVBaseAnnotationItemView* sourceView, engine::QVProjectEditView*)
{
    m_canvasCallbacks.doubleTapSourceView(sourceView);
}

void EditWindow::didBeginChangeKeyFrameParameterWithSource(const SourcePtr& source, engine::QVProjectEditView*)
{
    m_canvasCallbacks.didBeginChangeKeyFrameParameterWithSource(source);
}

void EditWindow::didEndKeyFrameParameterWithSource(const SourcePtr& source, engine::QVProjectEditView*)
{
    m_canvasCallbacks.didEndKeyFrameParameterWithSource(source);
}

void EditWindow::movingEditView(engine::QVProjectEditView*)
{
    m_canvasCallbacks.movingEditView();
}

void EditWindow::moveEditView(engine::QVProjectEditView*, bool)
{
    m_canvasCallbacks.movingEditView();
}

void EditWindow::addDroppedSource(const engine::QVSourcePtr& source)
{
    if (!source || !m_project)
        return;
    if (source->duration() < kShortestDroppedFile) {
        EditorAlerts::shared().showSheet(this, EditorPrompts::damagedFile(), {});
        return;
    }
    source->setStartTime(m_canvas.currentTime());
    // As music from the list: on its row, picked, and one undo step.
    projectRefreshSource(source, true, false, false);
    QVUndoManager::defaultManager().addSource(source);
}

// --- Opening ---

void EditWindow::setVideoPath(const QString& path)
{
    m_videoPath = path;
    notifyMenuStateChanged();
    if (path.isNull())
        return;
    if (!EditorMediaOpening::openVideo(*this, path)) {
        refuseVideo();
        return;
    }
    switchToTextToolLater();
}

void EditWindow::refuseVideo()
{
    m_videoPath = QString();
    leaveSlot();
    const QPointer<EditWindow> self(this);
    EditorAlerts::shared().runModal(EditorPrompts::damagedVideo(), [self](qint64) {
        if (!self)
            return;
        self->leaveSlot();
        self->removeFromWindowMenu();
        if (self->m_closeHandle)
            self->m_closeHandle();
        self->pausePlayToolBar();
        platform::Dispatch::after(kStatusNoticeDelay, [self] {
            // Only this editor leaves the slot: another may have been opened
            // in the meantime.
            if (self)
                self->leaveSlot();
            EditorNotices::postEditWindowStatus();
        });
        self->closeWindow();
    });
}

void EditWindow::setAudioPath(const QString& path)
{
    m_audioPath = path;
    notifyMenuStateChanged();
    if (path.isNull())
        return;
    EditorMediaOpening::openAudio(*this, path);
    switchToTextToolLater();
}

QString EditWindow::projectVideoPath() const
{
    return EditorMediaOpening::projectVideoPath(m_project);
}

void EditWindow::setProject(const engine::QVProjectPtr& project)
{
    m_project = project;
    if (!m_project)
        return;
    m_savedFiles.take(m_project->projectPath());
    m_project->setEditorExport(std::make_shared<ScreenExport>());
    m_project->setBackgroundColor(Qt::black);
    buildCanvas();
    m_currentSourceObserver.observe(m_canvas.project());
    wireTimelineLater();
    updateEditView();
    updateOperateToolsStatus();
    if (m_views.trackView)
        m_views.trackView->setOperateType(0);
    updateUndoRedoStatus();
    switchToTextToolLater();
}

void EditWindow::buildCanvas()
{
    if (!m_views.editPlayView)
        return;
    dropCanvas();
    // An editor that is not shown yet has not laid its areas out.
    layOutNow(this);
    const QSizeF videoSize = m_project->videoSize();
    const EditorCanvasPlacement placement =
        EditorCanvasPlacement::forPreview(m_views.editPlayView->size(), videoSize);
    auto* canvas = new engine::QVProjectEditView(placement.frame, m_views.editPlayView);
    m_canvas.setEditView(canvas);
    canvas->setDelegate(this);
    setLayerBackground(m_views.editPlayView, Qt::black);
    // The canvas keeps its scale in the project's view state, so the project
    // comes first.
    canvas->setProject(m_project);
    canvas->setViewScale(placement.scale);
    setLayerBackground(canvas, Qt::black);
    if (canvas->videoView())
        setLayerBackground(canvas->videoView(), Qt::black);
    canvas->show();
}

void EditWindow::wireTimelineLater()
{
    const QPointer<EditWindow> self(this);
    platform::Dispatch::after(kTimelineWiringDelay, [self] {
        if (!self)
            return;
        const engine::QVProjectPtr project = self->m_canvas.project();
        if (!project)
            return;
        if (self->m_views.operatePlayToolView)
            self->m_views.operatePlayToolView->setDuration(project->duration());
        if (self->m_views.timeLineView)
            self->m_views.timeLineView->setDuration(project->duration());
        if (self->m_views.trackView)
            self->m_views.trackView->setProject(project);
        if (self->m_views.timeLineView)
            self->m_views.timeLineView->setCanPreview(true);
        self->updateEditView();
    });
}

void EditWindow::switchToTextToolLater()
{
    const QPointer<EditWindow> self(this);
    platform::Dispatch::after(kTextToolDelay, [self] {
        if (self && !self->m_isTornDown)
            self->setOperateType(TextTool);
    });
}

// --- Closing ---

bool EditWindow::isShownOrMiniaturized() const
{
    return isVisible() || isMinimized();
}

void EditWindow::bringForward()
{
    WindowPresentation::deminiaturize(this);
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

QString EditWindow::projectPath() const
{
    return m_project ? m_project->projectPath() : QString();
}

bool EditWindow::hasUnsavedWork() const
{
    return m_canvas.project() && m_changes.isChanged();
}

void EditWindow::saveProject()
{
    if (!m_project)
        return;
    m_project->save();
    m_changes.markSaved();
    m_savedFiles.take(m_project->projectPath());
}

void EditWindow::leaveSlot()
{
    if (slot() == this)
        setCurrentWindow(nullptr);
}

void EditWindow::pausePlayToolBar()
{
    PlayToolView* playTool = m_views.operatePlayToolView;
    if (!playTool)
        return;
    if (isPlaying())
        playTool->pause();
    playTool->removeObserverInfo();
}

void EditWindow::leaveProject()
{
    disableSaveAndExport();
    removeMusicListView();
    engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
}

void EditWindow::closeProject()
{
    leaveProject();
    dropCanvas();
    if (m_views.trackView)
        delete m_views.trackView.data();
    m_project.reset();
    leaveSlot();
    pausePlayToolBar();
    finishTearDown();
}

void EditWindow::saveAndClose()
{
    disableSaveAndExport();
    engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
    saveProject();
    m_project.reset();
    removeMusicListView();
    dropCanvas();
    leaveSlot();
    pausePlayToolBar();
    removeFromWindowMenu();
    finishTearDown();
}

void EditWindow::dropCanvas()
{
    engine::QVProjectEditView* canvas = m_canvas.editView();
    if (!canvas)
        return;
    canvas->setDelegate(nullptr);
    canvas->setProject(nullptr);
    delete canvas;
}

void EditWindow::finishTearDown()
{
    QVUndoManager::defaultManager().clearActions();
    EditorNotices::postEditWindowStatus(this);
    m_observers.clear();
    m_wiring.disconnectAll();
    removeAllViews();
    closeWindow();
}

void EditWindow::removeAllViews()
{
    // The tool views go first, the areas that hold them after.
    const QList<QWidget*> views = {
        m_views.topToolsView,        m_views.textEditInfoView,    m_views.inputTextView,
        m_views.shapeEditView,       m_views.shapeAreaSelectView, m_views.musicListView,
        m_views.drawEditView,        m_views.drawContendView,     m_views.recordEditView,
        m_canvas.editView(),         m_views.dragView,            m_views.operateEditToolView,
        m_views.operatePlayToolView, m_views.playBoardView,       m_views.timeLineView,
        m_views.bottomToolView,      m_views.trackView,           m_editToolScroll,
        m_views.editPlayView,        m_operateToolView,           m_operateBarView,
        m_views.editToolView,        m_trackInfoView,             m_views.editView,
    };
    for (QWidget* view : views)
        delete view;
}

void EditWindow::closeWindow()
{
    m_isTornDown = true;
    hide();
    deleteLater();
}

void EditWindow::removeFromWindowMenu()
{
    WindowMenuEntries::shared().removeWindowsItem(this);
}

void EditWindow::releaseWindow()
{
    leaveSlot();
    removeFromWindowMenu();
    if (m_closeHandle) {
        const CloseHandle handle = std::move(m_closeHandle);
        m_closeHandle = nullptr;
        handle();
    }
    postStatusNoticeLater();
}

bool EditWindow::windowShouldClose()
{
    // A voice-over under way is part of what the closing saves or discards.
    m_voiceOver.finishRecording();
    return EditorClosing(EditorAlerts::shared()).windowShouldClose(*this);
}

void EditWindow::showAlertWindow()
{
    EditorClosing(EditorAlerts::shared()).showAlertWindow(*this);
}

void EditWindow::file_saveAction()
{
    EditorClosing(EditorAlerts::shared()).saveWithNote(*this);
}

void EditWindow::file_exportAs()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kHiddenBasePopViewNoti);
    exportCurrentProject();
}

void EditWindow::pausePlayback()
{
    if (m_views.operatePlayToolView)
        m_views.operatePlayToolView->pause();
}

void EditWindow::closeEvent(QCloseEvent* event)
{
    if (m_isTornDown) {
        event->accept();
        return;
    }
    // The decision tears the editor down itself when it closes.
    event->ignore();
    windowShouldClose();
}

void EditWindow::postStatusNoticeLater()
{
    platform::Dispatch::after(kStatusNoticeDelay, [] { EditorNotices::postEditWindowStatus(); });
}

} // namespace app
