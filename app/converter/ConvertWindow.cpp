#include "app/converter/ConvertWindow.h"

#include "ui_ConvertWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/ConfigContendView.h"
#include "app/converter/ConvertAlerts.h"
#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertTask.h"
#include "app/converter/ConverterHandOffs.h"
#include "app/converter/ConvertlistView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ScreenPlacement.h"
#include "app/ui/UiFonts.h"
#include "app/ui/WindowMenuEntries.h"
#include "engine/export/QVConvert.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserFolders.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QScrollArea>

#include <cmath>

namespace app {

namespace {

constexpr double kAddButtonDelay = 0.3;
constexpr double kApplyToAllDelay = 0.35;
constexpr int kAddButtonPadding = 46;
constexpr int kSettingButtonWidth = 200;
constexpr int kButtonGap = 5;
constexpr int kGroupGap = 30;
constexpr int kSideMargin = 20;
constexpr double kDisabledAlpha = 0.5;
// The buttons' titles sit this far inside their faces, both sides together.
constexpr int kTitleInset = 16;
constexpr float kProbeKeyFrameInterval = 30.0f;
const QColor kTouchBarGrey(74, 75, 77);

QPointer<ConvertWindow>& heldWindow()
{
    static QPointer<ConvertWindow> window;
    return window;
}

void recordEvent(const char* status)
{
    SNAnalytics::trackEvent(QStringLiteral("Convert"), {{QStringLiteral("Status"), QLatin1String(status)}});
}

void addShadow(QWidget* view, const QPointF& offset, qreal blur)
{
    auto* shadow = new QGraphicsDropShadowEffect(view);
    shadow->setOffset(offset);
    shadow->setBlurRadius(blur);
    shadow->setColor(HexColors::colorWithRGB(0x000000, 0.6));
    view->setGraphicsEffect(shadow);
}

bool outputExists(const ConvertTask& task)
{
    const std::shared_ptr<VideoParams> output = task.outputParams();
    return output && !output->filePath().isEmpty() && QFileInfo::exists(output->filePath());
}

// A job Convert All starts and that keeps the button enabled: it can be
// converted and has not a converted file to show.
bool isUnfinished(const ConvertTask& task)
{
    return task.status() != ConvertTask::Succeeded || !outputExists(task);
}

// The job's name: the file name up to its first dot, made unique among the
// jobs. (The engine reads no file without an extension, so every name that
// gets here has a dot.)
QString taskName(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    return ConvertDataManager::defaultManager().validTaskFileNameFromOriginalName(
        fileName.left(fileName.indexOf(QLatin1Char('.'))));
}

QString folderText(const QString& folder)
{
    QString text = folder.isEmpty() ? platform::userFolder(platform::UserFolder::Movies) : folder;
    const QString home = QDir::homePath();
    if (!home.isEmpty() && text.contains(home))
        text.replace(home, QStringLiteral("~"));
    return text;
}

} // namespace

ConvertWindow* ConvertWindow::window()
{
    QPointer<ConvertWindow>& held = heldWindow();
    if (!held)
        held = new ConvertWindow;
    return held;
}

ConvertWindow* ConvertWindow::currentWindow()
{
    return heldWindow();
}

bool ConvertWindow::hasConvertTask()
{
    for (const std::shared_ptr<ConvertTask>& task : ConvertDataManager::defaultManager().convertTasks()) {
        if (task && isUnfinished(*task))
            return true;
    }
    return false;
}

ConvertWindow::ConvertWindow() : ui(std::make_unique<Ui::ConvertWindow>())
{
    ui->setupUi(this);
    awakeFromNib();
    // Jobs start only from this window, so it is there whenever one runs.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ConvertWindow::applicationWillTerminate);
}

ConvertWindow::~ConvertWindow()
{
    WindowMenuEntries::shared().removeWindowsItem(this);
}

void ConvertWindow::awakeFromNib()
{
    setWindowTitle(platform::localized("Video Converter"));
    WindowMenuEntries::shared().addWindowsItem(this, platform::localized("Video Converter"));

    setLayer(ui->topView, Layer{HexColors::hex("#2D2C33")});
    addShadow(ui->topView, QPointF(0, 4), 18);
    setButtonTitle(ui->addBtn, platform::localized("Add Files"), Qt::AlignLeft,
                   HexColors::colorWithRGB(0xFFFFFF, 0.87));
    ui->addBtn->setFont(UiFonts::ownOr(ui->addBtn, UiFonts::named(QStringLiteral("Helvetica Bold"), 16)));
    const QFontMetrics addMetrics(ui->addBtn->font());
    ui->addBtn->resize(addMetrics.boundingRect(ui->addBtn->text()).width() + kAddButtonPadding,
                       ui->addBtn->height());
    ui->tb_addBtn->setText(platform::localized("Add Files"));
    setTextColor(ui->tb_addBtn, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    setLayer(this, Layer{HexColors::hex("#29272E")});
    setLayer(ui->bottomView, Layer{HexColors::hex("#3F3D47")});
    addShadow(ui->bottomView, QPointF(0, -10), 5);

    for (QLabel* label : {ui->settingTitleLbl, ui->exportPathLbl}) {
        label->setFont(UiFonts::system(13));
        setTextColor(label, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    }
    ui->settingTitleLbl->setText(platform::localized("All Convert to") + QLatin1Char(':'));
    ui->exportPathLbl->setText(platform::localized("Where") + QLatin1Char(':'));
    for (QPushButton* button : {ui->settingBtn, ui->exportPathBtn}) {
        setLayer(button, Layer{HexColors::hex("#1A1A1A"), 4, 1, HexColors::hex("#1A1A1A")});
        setExtraStyleRules(button, QStringLiteral("padding: 2px;"));
    }
    ui->bottomView->installEventFilter(this);

    connect(ui->addBtn, &QPushButton::clicked, this, &ConvertWindow::addFileAction);
    connect(ui->tb_addBtn, &QPushButton::clicked, this, &ConvertWindow::addFileAction);
    connect(ui->settingBtn, &QPushButton::clicked, this, &ConvertWindow::settingAction);
    connect(ui->exportPathBtn, &QPushButton::clicked, this, &ConvertWindow::exportToAction);
    connect(ui->convertBtn, &QPushButton::clicked, this, &ConvertWindow::convertAction);
    connect(ui->tb_convertBtn, &QPushButton::clicked, this, &ConvertWindow::convertAction);
    connect(ui->tb_closeBtn, &QPushButton::clicked, this, &ConvertWindow::closeAction);

    setIsConvertingAll(false);
    setConvertStatus(0);
    m_defaultVideoParams = ConvertDataManager::defaultManager().goableOutputParams();
    observe();
    loadData();
    const QPointer<ConvertWindow> self(this);
    ConvertDataManager::defaultManager().setConvertListChangeHandle([self](int reason) {
        if (self)
            self->queueChanged(reason);
    });
}

void ConvertWindow::observe()
{
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name :
         {ConvertDataManager::kConvertFailedNotification, ConvertDataManager::kConvertFinishNotification,
          ConvertDataManager::kConvertStatusChangeNoti})
        m_observers.push_back(center.addObserverForName(
            name, nullptr, [this](const platform::Notification&) { convertStatusChange(); }));
    m_observers.push_back(
        center.addObserverForName(ConvertlistView::kConvertTasksChangeNoti, nullptr,
                                  [this](const platform::Notification&) { convertFilesChanged(); }));
}

void ConvertWindow::loadData()
{
    if (!m_convertlistView) {
        m_convertlistView = new ConvertlistView;
        m_convertlistView->setObjectName(QStringLiteral("convertlistView"));
        m_convertlistView->resize(ui->contentCV->size());
    }
    m_convertlistView->registerConvertVideoForDraggedTypes();
    m_convertlistView->reloadData();
    const QPointer<ConvertWindow> self(this);
    m_convertlistView->setAddFileHandle([self](const QUrl& url) {
        if (self)
            self->addConvertTaskWithURL(url);
    });
    m_convertlistView->setImportClickHandle([self] {
        if (self)
            self->addFileAction();
    });
    m_convertlistView->setErrorAlertHandle([self](const std::shared_ptr<ConvertTask>& task) {
        if (!self)
            return;
        const std::weak_ptr<ConvertTask> weakTask = task;
        self->showImportErrorAlertWithBlock([self, weakTask](bool confirmed) {
            const std::shared_ptr<ConvertTask> lost = weakTask.lock();
            if (confirmed && self && lost)
                self->m_convertlistView->deleteConvertTask(lost);
        });
    });
    m_convertlistView->setEditParamsHandle(
        [self](ConvertlistView*, const std::shared_ptr<ConvertTask>& task) {
            if (self)
                self->editParams(task);
        });
    m_convertlistView->setRemoveTaskHandle([self] {
        if (self)
            self->updateGobleSettings();
    });
    if (ui->scrollView->widget() != m_convertlistView)
        ui->scrollView->setWidget(m_convertlistView);
    updateGobleSettings();
}

// --- Adding files

bool ConvertWindow::addConvertTaskWithFilePath(const QString& path)
{
    return addTask(path, std::nullopt, kDefaultOutputQuality);
}

bool ConvertWindow::addConvertTaskWithURL(const QUrl& url)
{
    return addConvertTaskWithFilePath(url.path().isEmpty() ? url.toString() : url.path());
}

bool ConvertWindow::addConvertTaskWithFilePath(const QString& path, const QString& outputFileType,
                                               std::int32_t outputQuality)
{
    return addTask(path, outputFileType, outputQuality);
}

bool ConvertWindow::addTask(const QString& path, const std::optional<QString>& outputFileType,
                            std::int32_t outputQuality)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    recordEvent("Add File");
    std::optional<platform::Error> error;
    const std::shared_ptr<engine::QVConvert> probe = engine::QVConvert::initWithInputPath(path, &error);
    bool readable = probe && !error;
    if (readable && outputFileType) {
        probe->setKeyFrameInterval(kProbeKeyFrameInterval);
        const QSizeF size = probe->inputEncodeInfo().value(engine::QVConvert::kEncodeInfoVideoSize).toSizeF();
        readable =
            !std::isnan(size.width()) && !std::isnan(size.height()) && size.width() * size.height() >= 1;
    }
    if (!readable) {
        showImportErrorAlertWithBlock({});
        return false;
    }

    const QString name = taskName(path);
    const std::shared_ptr<ConvertTask> task =
        ConvertDataManager::defaultManager().createTaskWithFilePath(path);
    task->setFileName(name);
    const std::shared_ptr<VideoParams> global = ConvertDataManager::defaultManager().goableOutputParams();
    std::shared_ptr<VideoParams> output = !outputFileType || (global && global->fileType() == *outputFileType)
                                              ? global->copy()
                                              : VideoParams::defaultParamsForFileType(*outputFileType);
    output->setFilePath(m_defaultVideoParams ? m_defaultVideoParams->filePath() : global->filePath());
    if (const std::shared_ptr<VideoParams> input = task->inputParams()) {
        output->setSupportAudio(input->supportAudio());
        output->setSupportVideo(input->supportVideo());
    }
    if (outputFileType)
        output->setQuality(outputQuality);
    task->setOutputParams(output);

    m_convertlistView->addConvertTask(task);
    convertFilesChanged();
    ConvertDataManager::defaultManager().saveData();
    return true;
}

void ConvertWindow::addFileAction()
{
    QFileDialog panel(this, platform::localized("Open"), SnapwellModel::shareModel().importConvertFilePath());
    panel.setLabelText(QFileDialog::FileName, platform::localized("Tap Shift to choose more files"));
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setOption(QFileDialog::ShowDirsOnly, false);
    QStringList patterns;
    for (const QString& extension : engine::QVConvertManager::deafultManager().supportVideoExtensions())
        patterns << QStringLiteral("*.") + extension;
    panel.setNameFilter(platform::localized("Videos") +
                        QStringLiteral(" (%1)").arg(patterns.join(QLatin1Char(' '))));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList chosen = chooseFiles(panel);
    if (chosen.isEmpty())
        return;
    for (const QString& path : chosen)
        addConvertTaskWithURL(QUrl::fromLocalFile(path));
    SnapwellModel::shareModel().setImportConvertFilePath(QFileInfo(chosen.first()).absolutePath());
    updateGobleSettings();
}

QStringList ConvertWindow::chooseFiles(QFileDialog& panel)
{
    if (m_fileChoice)
        return m_fileChoice(panel);
    panel.setWindowModality(Qt::WindowModal);
    return panel.exec() == QDialog::Accepted ? panel.selectedFiles() : QStringList();
}

// --- The output setting and folder

void ConvertWindow::updateGobleSettings()
{
    const std::shared_ptr<VideoParams> global = ConvertDataManager::defaultManager().goableOutputParams();
    if (!global)
        return;
    QString text = global->description();
    if (VideoParamsManager::defaultManager().exitDifferentParamsCompareToDefaultParams()) {
        const QList<std::shared_ptr<ConvertTask>> tasks = ConvertDataManager::defaultManager().convertTasks();
        if (tasks.size() > 1) {
            text = platform::localized("* Multi");
            m_defaultVideoParams = global;
        } else if (tasks.size() == 1 && m_isFromSetting) {
            m_isFromSetting = false;
            m_defaultVideoParams = global;
        } else if (tasks.size() == 1 && tasks.first()->outputParams()) {
            m_defaultVideoParams = tasks.first()->outputParams();
            text = m_defaultVideoParams->description();
        }
    }
    setButtonTitle(ui->settingBtn, text, Qt::AlignLeft, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    // The folder's end says most: a long one loses its beginning.
    const QString folder = folderText(global->filePath());
    setButtonTitle(ui->exportPathBtn, folder, Qt::AlignLeft, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    const QFontMetrics metrics(ui->exportPathBtn->font());
    ui->exportPathBtn->setText(
        metrics.elidedText(folder, Qt::ElideLeft, ui->exportPathBtn->width() - kTitleInset));
    ui->exportPathBtn->setToolTip(folder);
}

void ConvertWindow::settingAction()
{
    m_isFromSetting = true;
    recordEvent("Setting");
    const std::shared_ptr<VideoParams> current = m_defaultVideoParams;
    const QPointer<ConvertWindow> self(this);
    showConfigContendViewWithVideoParams(
        current, QSizeF(), [self, current](const std::shared_ptr<VideoParams>& chosen) {
            if (!self || !chosen ||
                (current && chosen->allValuesInfoString() == current->allValuesInfoString()))
                return;
            ConvertDataManager& queue = ConvertDataManager::defaultManager();
            const std::shared_ptr<VideoParams> global = chosen->copy();
            if (queue.goableOutputParams())
                global->setFilePath(queue.goableOutputParams()->filePath());
            queue.setGoableOutputParams(global);
            self->m_defaultVideoParams = global;
            VideoParamsManager::defaultManager().replaceVideoParams(chosen, global);
            queue.saveData();
            self->updateGobleSettings();

            bool differs = false;
            for (const std::shared_ptr<ConvertTask>& task : queue.convertTasks()) {
                const std::shared_ptr<VideoParams> output = task->outputParams();
                differs = differs || (output && output->allValuesInfoString() != chosen->allValuesInfoString());
            }
            if (!differs)
                return;
            ConvertAlerts::showSheet(
                self, platform::localized("Do you want to apply the change to all converting tasks?"),
                platform::localized("No"), platform::localized("YES"),
                [self](bool confirmed) {
                    if (confirmed && self)
                        self->applySettingToReadyTasks();
                },
                kApplyToAllDelay);
        });
}

void ConvertWindow::applySettingToReadyTasks()
{
    for (const std::shared_ptr<ConvertTask>& task : ConvertDataManager::defaultManager().convertTasks()) {
        if (task->status() == ConvertTask::Ready && m_defaultVideoParams)
            task->setOutputParams(m_defaultVideoParams->copy());
    }
    m_convertlistView->reloadData();
    updateGobleSettings();
    ConvertDataManager::defaultManager().saveData();
}

void ConvertWindow::editParams(const std::shared_ptr<ConvertTask>& task)
{
    const std::shared_ptr<VideoParams> input = task ? task->inputParams() : nullptr;
    const std::shared_ptr<VideoParams> output = task ? task->outputParams() : nullptr;
    if (!output)
        return;
    if (input)
        output->setSupportAudio(input->supportAudio());
    const QPointer<ConvertWindow> self(this);
    const std::weak_ptr<ConvertTask> weakTask = task;
    showConfigContendViewWithVideoParams(
        output, input ? input->customVideoSize() : QSizeF(),
        [self, weakTask](const std::shared_ptr<VideoParams>& chosen) {
            const std::shared_ptr<ConvertTask> edited = weakTask.lock();
            if (!self || !edited || !chosen)
                return;
            const std::shared_ptr<VideoParams> output = chosen->copy();
            if (const std::shared_ptr<VideoParams> input = edited->inputParams())
                output->setSupportAudio(input->supportAudio());
            edited->setOutputParams(output);
            ConvertDataManager::defaultManager().saveData();
            VideoParamsManager::defaultManager().saveData();
            self->m_convertlistView->reloadDataWithConvertTask(edited);
            self->updateGobleSettings();
        });
}

void ConvertWindow::showConfigContendViewWithVideoParams(
    const std::shared_ptr<VideoParams>& params, const QSizeF& originVideoSize,
    std::function<void(const std::shared_ptr<VideoParams>&)> complention)
{
    m_convertlistView->setDisableMenu(true);
    auto* pane = new ConfigContendView(ui->contendView);
    pane->setObjectName(QStringLiteral("configContendView"));
    pane->setOriginVideoSize(originVideoSize);
    pane->selectVideoParams(params);
    pane->setSettingConfigType(ConfigContendView::Video);
    if (params && VideoParamsManager::supportDevicelist().contains(params->paramsType()))
        pane->setSettingConfigType(ConfigContendView::Device);
    const QPointer<ConvertWindow> self(this);
    pane->setDisapperHandle([self, complention](const std::shared_ptr<VideoParams>& chosen) {
        if (complention)
            complention(chosen);
        if (self)
            self->m_convertlistView->setDisableMenu(false);
    });
    pane->show();
    pane->raise();
    m_configContendView = pane;
}

void ConvertWindow::exportToAction()
{
    const std::shared_ptr<VideoParams> global = ConvertDataManager::defaultManager().goableOutputParams();
    const QString start = global && !global->filePath().isEmpty()
                              ? global->filePath()
                              : platform::userFolder(platform::UserFolder::Home);
    QFileDialog panel(this, platform::localized("Where"), start);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    recordEvent("Export To");
    const QStringList chosen = chooseFiles(panel);
    if (chosen.isEmpty() || !global)
        return;
    global->setFilePath(chosen.first());
    if (m_defaultVideoParams)
        m_defaultVideoParams->setFilePath(chosen.first());
    updateGobleSettings();
    ConvertDataManager::defaultManager().saveData();
}

// --- Convert All

void ConvertWindow::convertAction()
{
    const QList<std::shared_ptr<ConvertTask>> tasks = ConvertDataManager::defaultManager().convertTasks();
    if (tasks.isEmpty())
        return;
    recordEvent("Converter");
    setIsConvertingAll(!m_isConvertingAll);
    if (m_isConvertingAll) {
        for (const std::shared_ptr<ConvertTask>& task : tasks) {
            const bool startable = task->status() == ConvertTask::Ready ||
                                   task->status() == ConvertTask::Failed || !outputExists(*task);
            if (task->canConvert() && startable)
                ConvertDataManager::defaultManager().startConvertWithTask(task, 0);
        }
    } else {
        ConvertDataManager::defaultManager().cancelAllConvertTasks();
    }
    m_convertlistView->reloadData();
}

void ConvertWindow::setIsConvertingAll(bool convertingAll)
{
    m_isConvertingAll = convertingAll;
    const QString title = platform::localized(convertingAll ? "Cancel All" : "Convert All");
    if (convertingAll) {
        ui->addBtn->setEnabled(false);
        disEnableImprotFile();
    } else {
        enableImprotFile();
    }
    ui->convertBtn->setFont(
        UiFonts::ownOr(ui->convertBtn, UiFonts::named(QStringLiteral("Helvetica Bold"), 14)));
    setButtonTitle(ui->convertBtn, title, Qt::AlignCenter, Qt::white);
    setLayer(ui->convertBGIV, Layer{HexColors::accentColor(), 4});
    ui->tb_convertBtn->setText(title);
    setTextColor(ui->tb_convertBtn, Qt::white);
    setLayer(ui->tb_convertBtn, Layer{HexColors::accentColor(), 4});

    bool startable = false;
    for (const std::shared_ptr<ConvertTask>& task : ConvertDataManager::defaultManager().convertTasks())
        startable = startable || (task->canConvert() && isUnfinished(*task));
    ui->convertBtn->setEnabled(startable);
    setAlphaValue(ui->convertBtn, startable ? 1.0 : kDisabledAlpha);
    setAlphaValue(ui->convertBGIV, startable ? 1.0 : kDisabledAlpha);
}

void ConvertWindow::setConvertStatus(std::uint64_t status)
{
    m_convertStatus = status;
    setIsConvertingAll(status > 1);
}

void ConvertWindow::queueChanged(int reason)
{
    if (!ConvertDataManager::defaultManager().isConverting())
        setIsConvertingAll(false);
    setIsConvertingAll(reason != ConvertDataManager::Cancelled && m_isConvertingAll);
}

void ConvertWindow::enableImprotFile()
{
    const QPointer<ConvertWindow> self(this);
    platform::Dispatch::async([self] {
        if (self)
            self->ui->addBtn->setEnabled(true);
    });
}

void ConvertWindow::disEnableImprotFile()
{
    const QPointer<ConvertWindow> self(this);
    platform::Dispatch::async([self] {
        if (self)
            self->ui->addBtn->setEnabled(false);
    });
}

void ConvertWindow::convertFilesChanged()
{
    setIsConvertingAll(m_isConvertingAll);
}

void ConvertWindow::convertStatusChange()
{
    const QPointer<ConvertWindow> self(this);
    platform::Dispatch::after(kAddButtonDelay, [self] {
        if (!self)
            return;
        self->ui->addBtn->setEnabled(
            !self->m_isConvertingAll &&
            (ConvertTask::supportMetal() || !ConvertDataManager::defaultManager().isConverting()));
    });
}

void ConvertWindow::showImportErrorAlertWithBlock(std::function<void(bool)> answered)
{
    ConvertAlerts::showImportErrorAlert(this, std::move(answered));
}

// --- Visibility

void ConvertWindow::setIsVisible(bool visible)
{
    const ConverterHandOffs& handOffs = ConverterHandOffs::shared();
    if (visible && !isVisible()) {
        keepOnMainWindowsScreen();
        m_awaitingFrame = frameGeometry() == geometry();
    }
    setVisible(visible);
    if (visible)
        WindowMenuEntries::shared().addWindowsItem(this, platform::localized("Video Converter"));
    if (handOffs.setConvertMenuItemState)
        handOffs.setConvertMenuItemState(visible);
    if (handOffs.setShowConvertWindow)
        handOffs.setShowConvertWindow(visible);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        kConvertWindowStatusUpdateNotificationKey, this);
}

void ConvertWindow::closeAction()
{
    setIsVisible(false);
    WindowMenuEntries::shared().removeWindowsItem(this);
}

void ConvertWindow::applicationWillTerminate()
{
    ConvertDataManager& queue = ConvertDataManager::defaultManager();
    if (!queue.waitingConvertTasks().isEmpty())
        queue.cancelAllConvertTasks();
}

void ConvertWindow::closeEvent(QCloseEvent* event)
{
    // The window is never closed: its jobs go on converting while it is
    // hidden.
    event->ignore();
    closeAction();
}

void ConvertWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_convertlistView->updateStatus();
        setIsConvertingAll(m_isConvertingAll);
    }
}

void ConvertWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->contendView->setGeometry(rect());
}

void ConvertWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_awaitingFrame && frameGeometry() != geometry()) {
        m_awaitingFrame = false;
        keepOnMainWindowsScreen();
    }
}

void ConvertWindow::keepOnMainWindowsScreen()
{
    // It opens beside the main window, whatever screen that is on, and never
    // partly off it.
    const ConverterHandOffs& handOffs = ConverterHandOffs::shared();
    ScreenPlacement::keepOnScreenOf(this, handOffs.mainWindow ? handOffs.mainWindow() : nullptr);
}

bool ConvertWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->bottomView && event->type() == QEvent::Resize)
        layoutBottomView();
    return QWidget::eventFilter(watched, event);
}

void ConvertWindow::layoutBottomView()
{
    ui->settingTitleLbl->adjustSize();
    ui->exportPathLbl->adjustSize();
    const auto place = [](QWidget* view, int x, int width) {
        view->setGeometry(x, view->y(), width, view->height());
    };
    place(ui->settingTitleLbl, kSideMargin, ui->settingTitleLbl->width());
    place(ui->settingBtn, ui->settingTitleLbl->geometry().right() + 1 + kButtonGap, kSettingButtonWidth);
    place(ui->exportPathLbl, ui->settingBtn->geometry().right() + 1 + kGroupGap, ui->exportPathLbl->width());
    place(ui->exportPathBtn, ui->exportPathLbl->geometry().right() + 1 + kButtonGap, kSettingButtonWidth);
    const int convertX = ui->bottomView->width() - kSideMargin - ui->convertBtn->width();
    place(ui->convertBtn, convertX, ui->convertBtn->width());
    place(ui->convertBGIV, convertX, ui->convertBGIV->width());
    ui->convertBtn->raise();
}

void ConvertWindow::setButtonTitle(QPushButton* button, const QString& title, Qt::Alignment alignment,
                                   const QColor& color)
{
    button->setText(title);
    button->setFont(UiFonts::ownOr(button, UiFonts::named(QStringLiteral("Helvetica Bold"), 14)));
    setTextColor(button, color);
    setExtraStyleRules(button, alignment & Qt::AlignLeft
                                   ? QStringLiteral("text-align: left; padding: 2px 6px;")
                                   : QStringLiteral("text-align: center;"));
}

// --- Touch bar

platform::TouchBar& ConvertWindow::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers({kConvertItemIdentifier});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> ConvertWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                             const QString& identifier)
{
    if (identifier == kConvertItemIdentifier) {
        setLayer(ui->tb_convertBtn, Layer{HexColors::accentColor(), 4});
        setLayer(ui->tb_addBtn, Layer{kTouchBarGrey, 4});
        return std::make_unique<platform::TouchBarItem>(identifier, ui->touchBarView);
    }
    if (identifier == kCancelItemIdentifier) {
        setLayer(ui->tb_closeBtn, Layer{kTouchBarGrey, ui->tb_closeBtn->width() / 2.0, 1, QColor(Qt::white)});
        return std::make_unique<platform::TouchBarItem>(identifier, ui->closeBarView);
    }
    return nullptr;
}

ConfigContendView* ConvertWindow::configContendView() const
{
    return m_configContendView;
}
QWidget* ConvertWindow::contendView() const
{
    return ui->contendView;
}
QWidget* ConvertWindow::topView() const
{
    return ui->topView;
}
QPushButton* ConvertWindow::addBtn() const
{
    return ui->addBtn;
}
QScrollArea* ConvertWindow::scrollView() const
{
    return ui->scrollView;
}
QWidget* ConvertWindow::bottomView() const
{
    return ui->bottomView;
}
QLabel* ConvertWindow::settingTitleLbl() const
{
    return ui->settingTitleLbl;
}
QPushButton* ConvertWindow::settingBtn() const
{
    return ui->settingBtn;
}
QLabel* ConvertWindow::exportPathLbl() const
{
    return ui->exportPathLbl;
}
QPushButton* ConvertWindow::exportPathBtn() const
{
    return ui->exportPathBtn;
}
QLabel* ConvertWindow::convertBGIV() const
{
    return ui->convertBGIV;
}
QPushButton* ConvertWindow::convertBtn() const
{
    return ui->convertBtn;
}
QPushButton* ConvertWindow::tb_addBtn() const
{
    return ui->tb_addBtn;
}
QPushButton* ConvertWindow::tb_convertBtn() const
{
    return ui->tb_convertBtn;
}
QPushButton* ConvertWindow::tb_closeBtn() const
{
    return ui->tb_closeBtn;
}

} // namespace app
