#include "app/home/ViewController.h"

#include "app/airplay/OMAirplayManager.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/converter/ConvertWindow.h"
#include "app/editor/EditWindow.h"
#include "app/editor/EditorNotices.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewControllerLogging.h"
#include "app/library/PlayerWindowBase.h"
#include "app/recorders/AlertActionWindow.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include "ui_ViewController.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QWidget>

namespace app {

Q_LOGGING_CATEGORY(lcViewController, "vd.home.controller")

namespace {

// Main-menu tags of the recorder items.
constexpr int kScreenItemTag = 1;
constexpr int kCameraItemTag = 2;
constexpr int kIOSItemTag = 3;
constexpr int kAudioItemTag = 4;

void setCardEnabled(QWidget* card, QAbstractButton* button, bool enabled, qreal alpha)
{
    button->setEnabled(enabled);
    setAlphaValue(card, alpha);
}

void setItemEnabled(QAction* item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

} // namespace

ViewController::ViewController(QObject* parent)
    : QObject(parent), m_ui(std::make_unique<Ui::ViewController>()), m_view(new QWidget),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    m_ui->setupUi(m_view);
    m_deviceListsRefresh.setSingleShot(true);
    m_deviceListsRefresh.setInterval(0);
    connect(&m_deviceListsRefresh, &QTimer::timeout, this, &ViewController::refreshDeviceLists);
    initViews();
}

ViewController::~ViewController()
{
    if (OMAirplayManager::manager()->delegate() == this)
        OMAirplayManager::manager()->setDelegate(nullptr);
    delete m_screenRecorder.data();
    delete m_cameraRecorder.data();
    delete m_deviceRecorder.data();
    delete m_audioRecorder.data();
    // A view that no window took is still ours.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

void ViewController::initViews()
{
    struct Card
    {
        QWidget* container;
        QLabel* title;
        const char* titleText;
        const char* toolTip;
    };
    const Card cards[] = {
        {m_ui->screenRecodCV, m_ui->screenRecodTitleLbl, "Dedudo",
         "Capture a full screen, a target window or any area to make 720P, 1080P, 4K HD videos"},
        {m_ui->cameraRecodCV, m_ui->cameraRecodTitleLbl, "Camera",
         "Easily use the camera to record yourself for recording online classes or various demo videos"},
        {m_ui->audioRecordCV, m_ui->audioRecodTitleLbl, "Audio",
         "Record your System sound, microphone sound or any other sound"},
        {m_ui->editCV, m_ui->editTitleLbl, "Video Editor",
         "Easy-to-use video editor with text, shapes, music, subtitle effects and voiceover, etc. to make your "
         "video professional"},
        {m_ui->convertCV, m_ui->convertTitleLbl, "Video Converter",
         "Batch convert videos to MP4, MOV, 3GP, VOB, MKV, M4V & over 500 formats. Choose more files and drag and "
         "drop them to app."},
        {m_ui->iOSRecodCV, nullptr, nullptr, "Capture your iPhone and iPad screen with high quality"},
    };
    // Light text on the window's dark background.
    const QColor titleColor(255, 255, 255, 222);
    for (const Card& card : cards) {
        if (card.title) {
            card.title->setText(platform::localized(card.titleText));
            setTextColor(card.title, titleColor);
        }
        card.container->setToolTip(platform::localized(card.toolTip));
    }
    m_ui->recordTitleLbl->setText(platform::localized("Recording Tools"));
    m_ui->toolsTitleLbl->setText(platform::localized("Video Tools"));
    for (QLabel* section : {m_ui->recordTitleLbl, m_ui->toolsTitleLbl})
        setTextColor(section, titleColor);
    const std::pair<QAbstractButton*, const char*> cardIcons[] = {
        {m_ui->screenRecodBtn, "home_ic_screen"}, {m_ui->cameraRecodBtn, "record_ic_camera"},
        {m_ui->audioRecodBtn, "record_ic_sound"},  {m_ui->iOSRecordBtn, "home_ic_ios"},
        {m_ui->editBtn, "home_ic_edit"},           {m_ui->convertBtn, "home_ic_convert"},
    };
    // Light line icons on a faint tile of the window's dark background.
    const QColor tile(255, 255, 255, 20);
    for (const auto& [button, icon] : cardIcons) {
        button->setIcon(UiImages::icon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(48, 48));
        setLayer(button, Layer{tile, 8, 0, {}});
    }

    connect(m_ui->screenRecodBtn, &QAbstractButton::clicked, this, [this] { screenRecord(); });
    connect(m_ui->cameraRecodBtn, &QAbstractButton::clicked, this, [this] { cameraRecod(); });
    connect(m_ui->audioRecodBtn, &QAbstractButton::clicked, this, [this] { audioRecord(); });
    connect(m_ui->iOSRecordBtn, &QAbstractButton::clicked, this, [this] { iOSRecod(); });
    connect(m_ui->editBtn, &QAbstractButton::clicked, this, [this] { editAction(); });
    connect(m_ui->convertBtn, &QAbstractButton::clicked, this, [this] { convertAction(); });

    m_deviceStatusView = new QWidget(m_ui->iOSRecodCV);
    m_deviceStatusView->setObjectName(QStringLiteral("deviceStatusView"));
    m_deviceStatusView->setGeometry(0, 18, 6, 6);
    m_deviceStatusView->setStyleSheet(QStringLiteral("background-color:#00DB9C; border-radius:3px;"));
    m_deviceStatusView->hide();
    m_deviceMenu = new QMenu(m_view);
    m_iOSSubmenu = new QMenu(m_view);
    m_ui->iOSDeviceBtn->setMenu(m_deviceMenu);
    m_ui->iOSDeviceBtn->setPopupMode(QToolButton::InstantPopup);
    registerDeviceNotifications();
    refreshDevices();
    for (const QString& name :
         {PlayerWindowBase::kPlayWindowStatueUpdateNotificationKey, EditorNotices::kEditWindowStatusUpdateNotificationKey,
          ConvertWindow::kConvertWindowStatusUpdateNotificationKey})
        m_windowObservers.push_back(platform::NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this](const platform::Notification&) { windowStatusUpdate(); }));

    m_needResetAudioConfig = true;
    setRecodeType(m_recodeType);
    installStatusCommands();
    startAirplay();
}

void ViewController::setHomeWindow(QWidget* window)
{
    m_homeWindow = window;
}

void ViewController::setMainMenuBar(QMenuBar* bar)
{
    m_menuBar = bar;
    if (QAction* item = nIOSRMenuItem())
        item->setMenu(m_iOSSubmenu);
    applyControls();
}

void ViewController::setRecodeType(int type)
{
    const bool changed = type != m_recodeType;
    m_recodeType = type;
    SNStatusBar::statusBar()->setRecordtype(type);
    applyControls();
    setOperateType(type ? m_operateType | RecorderBusy : m_operateType & ~RecorderBusy);
    GeneralSettings::defaults().setDisableSystemSleep(RecorderControls::holdsDisplay(type));
    updateAudioConfig();
    if (changed)
        emit recodeTypeChanged(type);
}

void ViewController::applyControls()
{
    if (!m_view)
        return;
    const RecorderControls controls = RecorderControls::forState(
        {m_recodeType, !CaptureDevices::videoDevices().isEmpty(), !m_iOSDevices.isEmpty() || !airplaySenders().isEmpty(),
         kBuiltRecorders});
    setCardEnabled(m_ui->screenRecodCV, m_ui->screenRecodBtn, controls.screenEnabled, controls.screenAlpha);
    setCardEnabled(m_ui->cameraRecodCV, m_ui->cameraRecodBtn, controls.cameraEnabled, controls.cameraAlpha);
    setCardEnabled(m_ui->iOSRecodCV, m_ui->iOSRecordBtn, controls.iOSEnabled, controls.iOSAlpha);
    m_ui->iOSDeviceBtn->setEnabled(controls.iOSEnabled);
    setCardEnabled(m_ui->audioRecordCV, m_ui->audioRecodBtn, controls.audioEnabled, controls.audioAlpha);
    setItemEnabled(nSRMenuItem(), controls.screenEnabled);
    setItemEnabled(nCRMenuItem(), controls.cameraEnabled);
    setItemEnabled(nIOSRMenuItem(), controls.iOSMenuEnabled);
    setItemEnabled(nARMenuItem(), controls.audioEnabled);
}

void ViewController::setOperateType(int type)
{
    m_operateType = type;
    QPointer<ViewController> self(this);
    platform::Dispatch::after(kWindowStateDelay, [self] {
        if (self)
            self->applyWindowState();
    });
}

void ViewController::applyWindowState()
{
    const bool busy = m_operateType != 0;
    if (m_homeWindow) {
        const bool minimised = m_homeWindow->isMinimized();
        if (m_filelistKind) {
            if (!minimised)
                m_homeWindow->showMinimized();
        } else if (minimised != busy) {
            if (busy) {
                m_homeWindow->showMinimized();
            } else {
                m_homeWindow->setWindowState(m_homeWindow->windowState() & ~Qt::WindowMinimized);
                m_homeWindow->show();
                m_homeWindow->activateWindow();
            }
        }
    }
    updateAudioConfig();
}

void ViewController::windowStatusUpdate()
{
    int busy = m_recodeType ? RecorderBusy : 0;
    if (EditWindow::currentWindow())
        busy |= EditorBusy;
    if (const ConvertWindow* converter = ConvertWindow::currentWindow(); converter && converter->isVisible())
        busy |= ConverterBusy;
    if (PlayerWindowBase::hasPlayWindow())
        busy |= PlayerBusy;
    setOperateType(busy);
}

void ViewController::updateAudioConfig()
{
    if (m_recodeType != 0 || !m_needResetAudioConfig)
        return;
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    const GeneralSettings& settings = GeneralSettings::defaults();
    if (!settings.useAutoAudioSetting() && (settings.outputDevice() || settings.inputDevice())) {
        center.configInputAudio(settings.inputDevice());
        center.configOutputAudio(settings.outputDevice());
    } else if (center.hasVidlarkDriver()) {
        center.configOutputAudio(center.vidlarkPlugDevice());
        center.configInputTJAudio(center.defaultInputDevice());
    } else {
        center.resetAudioConfig();
    }
}

void ViewController::hiddenSubViews()
{
    if (m_deviceMenu)
        m_deviceMenu->hide();
    if (m_alertWindow)
        m_alertWindow->hidden();
    m_alertWindow.clear();
}

QAction* ViewController::menuItemWithTag(int tag) const
{
    if (!m_menuBar)
        return nullptr;
    for (const QAction* top : m_menuBar->actions()) {
        if (!top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->data().toInt() == tag)
                return item;
        }
    }
    return nullptr;
}

QAction* ViewController::nSRMenuItem() const
{
    return menuItemWithTag(kScreenItemTag);
}

QAction* ViewController::nCRMenuItem() const
{
    return menuItemWithTag(kCameraItemTag);
}

QAction* ViewController::nIOSRMenuItem() const
{
    return menuItemWithTag(kIOSItemTag);
}

QAction* ViewController::nARMenuItem() const
{
    return menuItemWithTag(kAudioItemTag);
}

bool ViewController::enableiOSRecorder()
{
    // Any machine that runs this program may record a cabled device.
    return true;
}

bool ViewController::enableiOSRecorderForModel(const QString& modelName)
{
    constexpr int kFirstCapableGeneration = 6;
    QString model = modelName.toUpper();
    if (model.isEmpty() || model.contains(QLatin1String("ADP")))
        return true;
    for (const char* family : {"Macmini", "MacBookPro", "MacBookAir", "MacPro", "iMac", "MacBook"})
        model.remove(QString::fromLatin1(family).toUpper());
    const QRegularExpressionMatch generation = QRegularExpression(QStringLiteral("^\\d+")).match(model);
    return generation.hasMatch() && generation.captured().toInt() >= kFirstCapableGeneration;
}

void ViewController::installStatusCommands()
{
    QPointer<ViewController> self(this);
    SNStatusBar::statusBar()->setHander([self](int kind, int action, const QVariant& object) {
        platform::Dispatch::after(kStatusCommandDelay, [self, kind, action, object] {
            if (self)
                self->handleStatusCommand(kind, action, object);
        });
    });
}

void ViewController::handleStatusCommand(int kind, int action, const QVariant& object)
{
    const bool running = m_recodeType & kind;
    const bool countdown = countdownRuns();
    switch (action) {
    case StartAction:
        if (running)
            return;
        if (kind == Screen) {
            screenRecord();
        } else if (kind == Camera) {
            cameraRecod();
        } else if (kind == IOSDevice && object.canConvert<CaptureDevices::Device>()) {
            m_airDevice.reset();
            setIOSDevice(object.value<CaptureDevices::Device>());
            iOSRecod();
        } else if (kind == IOSDevice && object.canConvert<std::shared_ptr<AirDevice>>()) {
            m_airDevice = object.value<std::shared_ptr<AirDevice>>();
            setIOSDevice(nullptr);
            iOSRecod();
        } else if (kind == Audio) {
            QPointer<ViewController> self(this);
            platform::Dispatch::after(kStatusAudioStartDelay, [self] {
                if (self)
                    self->audioRecord();
            });
        }
        return;
    case PauseAction:
        if (kind == Screen && running)
            pauseScreenRecording();
        return;
    case StopAction:
        if (kind == Screen && running && !countdown)
            stopScreenRecording();
        else if (kind == Camera && running && m_cameraRecorder)
            m_cameraRecorder->finishWithComplention(nullptr);
        else if (kind == IOSDevice && running && m_deviceRecorder)
            m_deviceRecorder->finishWithComplention(nullptr);
        else if (kind == IOSDevice && running && m_airDeviceRecorder)
            m_airDeviceRecorder->finishWithComplention(nullptr);
        else if (kind == Audio && running && m_audioRecorder)
            m_audioRecorder->finishWithComplention(nullptr);
        return;
    case EditAction:
        if (object.toString().isEmpty())
            editAction();
        else
            openProjectFromStatusItem(object.toString());
        return;
    case ConvertAction:
        if (SNStatusBar::statusBar()->showConvertWindow())
            openConvertWindow();
        else
            ConvertWindow::window()->setIsVisible(false);
        return;
    case HotKeyStartAction:
        if (kind == Screen && !countdown)
            startScreenRecordingKey();
        return;
    default:
        return;
    }
}

} // namespace app
