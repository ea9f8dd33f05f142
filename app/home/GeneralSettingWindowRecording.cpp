#include "app/home/GeneralSettingWindow.h"

#include "ui_GeneralSettingRecordingPage.h"
#include "ui_GeneralSettingWindow.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/home/AutoModelAlertWindow.h"
#include "app/recorders/AutoModeHelpAlertWindow.h"
#include "app/recorders/VirtualAudioCheck.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/AttributedString.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/ControlText.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/media/CaptureDevice.h"

#include <QCheckBox>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The device block while Auto chooses the devices.
constexpr qreal kRecordCustomDimmedAlpha = 0.6;
// Between a mode button's image and its title.
constexpr int kRecordModeImageGap = 6;
constexpr int kRecordModeImageSize = 14;
// How long after a device change the routing centre's lists are read.
constexpr double kRecordPageDeviceSettleSeconds = 0.3;

QColor recordPageTextColor()
{
    QColor color(Qt::white);
    color.setAlphaF(0.87f);
    return color;
}

int recordPageTextWidth(const QWidget* control, const QString& text)
{
    return int(std::ceil(boundingSizeForText(text, control->font(), QSizeF(kUnboundedLength, 0)).width()));
}

// A label of the page: its text, and as wide as the text.
void setRecordPageLabel(QLabel* label, const QString& text)
{
    label->setFont(UiFonts::system(13));
    setTextColor(label, recordPageTextColor());
    label->setText(text);
    label->resize(recordPageTextWidth(label, text), label->height());
}

void setRecordModeTitle(QPushButton* button, const QString& title)
{
    const QFont font = UiFonts::system(13);
    button->setFont(font);
    setLayer(button, Layer{});
    setExtraStyleRules(button, QStringLiteral("text-align:left;"));
    button->setIconSize(QSize(kRecordModeImageSize, kRecordModeImageSize));
    setAttributedTitle(
        button,
        AttributedString(title, TextAttributes{.font = font, .foregroundColor = recordPageTextColor()}));
    button->resize(kRecordModeImageSize + kRecordModeImageGap + recordPageTextWidth(button, title) +
                       kRecordModeImageGap,
                   button->height());
}

// Moves the control's left edge to `x`, its right edge staying.
void moveLeftEdge(QWidget* control, int x)
{
    const int right = control->x() + control->width();
    control->setGeometry(x, control->y(), right - x, control->height());
}

// The device of a device menu's entry: none for "Same as System" (entry 0).
template <typename Device>
std::optional<Device> deviceForMenuEntry(const QList<Device>& devices, quint64 index)
{
    if (index == 0 || index > quint64(devices.size()))
        return std::nullopt;
    return devices.at(qsizetype(index) - 1);
}

} // namespace

void GeneralSettingWindow::loadRecordSettingViews()
{
    m_recordingPage->setupUi(ui->recordSetSettingView);
    Ui::GeneralSettingRecordingPage& page = *m_recordingPage;
    GeneralSettings& settings = GeneralSettings::defaults();

    setRecordMode(recordMode());
    setUpRecordSettingTexts();
    setUpRecordSettingMenus();
    setRememberLastPosition(settings.rememberLastRecordPosition());
    page.airPlayReceiverCheckBox->setChecked(settings.airPlayReceiverEnabled());

    setLayer(page.rememberLastPostionSwitch, Layer{});
    page.rememberLastPostionSwitch->setIconSize(page.rememberLastPostionSwitch->size());
    page.autoModelHelpBtn->setIcon(UiImages::icon(QStringLiteral("record_help.pdf")));
    page.autoModelHelpBtn->setIconSize(page.autoModelHelpBtn->size());
    setLayer(page.autoModelHelpBtn, Layer{});

    QColor resetBackground(Qt::white);
    resetBackground.setAlphaF(0.1f);
    setLayer(page.rs_resetDefaultBtn, Layer{resetBackground, 4, 0, {}});
    setAttributedTitle(
        page.rs_resetDefaultBtn,
        AttributedString(platform::localized("Reset to default"),
                         TextAttributes{.font = UiFonts::named(QStringLiteral("Helvetica Neue"), 13),
                                        .foregroundColor = recordPageTextColor(),
                                        .alignment = Qt::AlignHCenter}));

    layOutRecordSettingViews();

    connect(page.recordModeAuto, &QPushButton::clicked, this,
            [this] { rs_ModeAction(m_recordingPage->recordModeAuto); });
    connect(page.recordModeCustom, &QPushButton::clicked, this,
            [this] { rs_ModeAction(m_recordingPage->recordModeCustom); });
    connect(page.autoModelHelpBtn, &QPushButton::clicked, this, &GeneralSettingWindow::rs_HelpAction);
    connect(page.rememberLastPostionSwitch, &QPushButton::clicked, this,
            &GeneralSettingWindow::rs_RemmemberLastPostionAction);
    connect(page.rs_resetDefaultBtn, &QPushButton::clicked, this,
            &GeneralSettingWindow::rs_ResetDefaultAction);
    connect(page.airPlayReceiverCheckBox, &QCheckBox::clicked, this,
            &GeneralSettingWindow::setAirPlayReceiverEnabled);

    observeCaptureDevices();
    observeAirPlayReceiverSwitch();
}

void GeneralSettingWindow::setUpRecordSettingTexts()
{
    Ui::GeneralSettingRecordingPage& page = *m_recordingPage;
    setRecordPageLabel(page.recordModeTitleLbl, platform::localized("Dedudo Recording Mode"));
    setRecordModeTitle(page.recordModeAuto, platform::localized("Auto Mode"));
    setRecordModeTitle(page.recordModeCustom, platform::localized("General Mode"));
    setRecordPageLabel(page.inputAudioDeviceTitleLbl, platform::localized("Microphone"));
    setRecordPageLabel(page.outputAudioDeviceTitleLbl, platform::localized("Speaker"));
    setRecordPageLabel(page.recordFileTypeTitleLbl, platform::localized("Video Format"));
    setRecordPageLabel(page.recordQualityTitleLbl, platform::localized("Video Quality"));
    setRecordPageLabel(page.rememberLastPostionLbl,
                       platform::localized("Remember the last recording area selection"));

    // The page's text colour on the text only: the box keeps its dark mark
    // on its light face.
    QCheckBox* receiver = page.airPlayReceiverCheckBox;
    receiver->setFont(UiFonts::system(13));
    QPalette palette = receiver->palette();
    palette.setColor(QPalette::WindowText, recordPageTextColor());
    receiver->setPalette(palette);
    receiver->setText(platform::localized("Receive AirPlay on this network"));
}

void GeneralSettingWindow::setUpRecordSettingMenus()
{
    Ui::GeneralSettingRecordingPage& page = *m_recordingPage;
    GeneralSettings& settings = GeneralSettings::defaults();

    reloadAudioDevices();
    setSelectInputDevice(settings.inputDevice());
    page.inputAudioDevicePV->setHander([this](quint64 index) {
        GeneralSettings& store = GeneralSettings::defaults();
        store.setInputDevice(deviceForMenuEntry(m_inputDevices, index));
        AutoAudioCenter::defaultCenter().configInputAudio(store.inputDevice());
    });
    setSelectOutputDevice(settings.outputDevice());
    page.outputAudioDevicePV->setHander([this](quint64 index) {
        GeneralSettings& store = GeneralSettings::defaults();
        store.setOutputDevice(deviceForMenuEntry(m_outputDevices, index));
        AutoAudioCenter::defaultCenter().configOutputAudio(store.outputDevice());
    });

    page.recordFileTypePV->setItems({platform::localized("MP4"), platform::localized("MOV")});
    page.recordFileTypePV->setHander(
        [](quint64 index) { GeneralSettings::defaults().setRecordFileType(int(index)); });
    page.recordFileTypePV->setIndexOfSelected(quint64(std::max(0, settings.recordFileType())));

    page.recordQualityPV->setItems({platform::localized("Low (Smooth & Small Size)"),
                                    platform::localized("Medium (Recommended)"),
                                    platform::localized("High (HD & Large Size)")});
    page.recordQualityPV->setHander(
        [](quint64 index) { GeneralSettings::defaults().setRecordQuality(int(index)); });
    page.recordQualityPV->setIndexOfSelected(quint64(std::max(0, settings.recordQuality())));
}

void GeneralSettingWindow::layOutRecordSettingViews()
{
    Ui::GeneralSettingRecordingPage& page = *m_recordingPage;

    QLabel* modeTitle = page.recordModeTitleLbl;
    modeTitle->resize(recordPageTextWidth(modeTitle, modeTitle->text()) + 10, 25);
    const int modeX = modeTitle->x() + modeTitle->width() + 5;
    page.recordModeAuto->move(modeX, page.recordModeAuto->y());
    page.recordModeCustom->move(modeX, page.recordModeCustom->y());
    page.autoModelHelpBtn->move(page.recordModeAuto->x() + page.recordModeAuto->width() + 8,
                                page.autoModelHelpBtn->y());

    // The device block hangs under the Custom button.
    QWidget* devices = page.recordCustomCV;
    const int deviceLabelX = page.recordModeCustom->x() - devices->x() + 22;
    const int deviceLabelWidth =
        std::max(page.inputAudioDeviceTitleLbl->width(), page.outputAudioDeviceTitleLbl->width());
    for (QLabel* label : {page.inputAudioDeviceTitleLbl, page.outputAudioDeviceTitleLbl})
        label->setGeometry(deviceLabelX, label->y(), deviceLabelWidth, label->height());
    for (QWidget* menu :
         {static_cast<QWidget*>(page.inputAudioDevicePV), static_cast<QWidget*>(page.outputAudioDevicePV)})
        moveLeftEdge(menu, deviceLabelX + deviceLabelWidth + 10);

    const int typeLabelWidth =
        std::max(page.recordFileTypeTitleLbl->width(), page.recordQualityTitleLbl->width());
    moveLeftEdge(page.recordFileTypePV, page.recordFileTypeTitleLbl->x() + typeLabelWidth + 15);
    moveLeftEdge(page.recordQualityPV, page.recordQualityTitleLbl->x() + typeLabelWidth + 15);

    QLabel* remember = page.rememberLastPostionLbl;
    page.rememberLastPostionSwitch->move(remember->x() + remember->width() + 8,
                                         page.rememberLastPostionSwitch->y());
}

void GeneralSettingWindow::observeCaptureDevices()
{
    platform::media::CaptureDeviceRegistry::followSoundServer();
    // The notifications come on any thread; the menus change on the main one,
    // once the routing centre has reloaded its outputs (it does 0.1 s after
    // a change), so that a speaker plugged in is listed too.
    QPointer<GeneralSettingWindow> self(this);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name : {platform::media::kCaptureDeviceWasConnectedNotification,
                                platform::media::kCaptureDeviceWasDisconnectedNotification}) {
        const bool connected = name == platform::media::kCaptureDeviceWasConnectedNotification;
        m_captureDeviceObservers.push_back(
            center.addObserverForName(name, nullptr, [self, connected](const platform::Notification&) {
                platform::Dispatch::after(kRecordPageDeviceSettleSeconds, [self, connected] {
                    if (self && connected)
                        self->connectDevice();
                    else if (self)
                        self->disconnectDevice();
                });
            }));
    }
}

void GeneralSettingWindow::observeAirPlayReceiverSwitch()
{
    QPointer<QCheckBox> receiver = m_recordingPage->airPlayReceiverCheckBox;
    m_airPlayReceiverObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        GeneralSettings::kAirPlayReceiverEnabledDidChangeNotification, nullptr,
        [receiver](const platform::Notification& notification) {
            // Posted on the main thread, where the settings live.
            if (receiver)
                receiver->setChecked(notification.userInfo.value(GeneralSettings::kAirPlayReceiverEnabledKey).toBool());
        });
}

unsigned GeneralSettingWindow::recordMode() const
{
    return GeneralSettings::defaults().useAutoAudioSetting() ? 0 : 1;
}

void GeneralSettingWindow::setRecordMode(unsigned mode)
{
    Ui::GeneralSettingRecordingPage& page = *m_recordingPage;
    GeneralSettings& settings = GeneralSettings::defaults();
    const bool isAuto = mode == 0;
    settings.setUseAutoAudioSetting(isAuto);

    const QIcon selected = UiImages::icon(QStringLiteral("point_select.pdf"));
    const QIcon unselected = UiImages::icon(QStringLiteral("point_diselect.pdf"));
    page.recordModeAuto->setIcon(isAuto ? selected : unselected);
    page.recordModeCustom->setIcon(isAuto ? unselected : selected);
    setAlphaValue(page.recordCustomCV, isAuto ? kRecordCustomDimmedAlpha : 1.0);
    page.inputAudioDevicePV->setEnabled(!isAuto);
    page.outputAudioDevicePV->setEnabled(!isAuto);

    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    if (!isAuto) {
        center.configOutputAudio(settings.outputDevice());
        center.configInputAudio(settings.inputDevice());
        return;
    }
    // Without the virtual device the system's own routing holds: the device
    // is made once a recording or the choice of Auto asks for it.
    if (!center.hasVidlarkDriver()) {
        center.resetAudioConfig();
        return;
    }
    center.configOutputAudio(center.vidlarkPlugDevice());
    center.configInputTJAudio(center.defaultInputDevice());
}

void GeneralSettingWindow::setSelectInputDevice(const std::optional<AudioCaptureDevice>& device)
{
    QStringList items{platform::localized("Same as System")};
    for (const AudioCaptureDevice& input : std::as_const(m_inputDevices))
        items.append(input.localizedName);
    BasePopView* menu = m_recordingPage->inputAudioDevicePV;
    menu->setItems(items);
    const qsizetype position = device ? m_inputDevices.indexOf(*device) : -1;
    menu->setIndexOfSelected(quint64(position + 1));
}

void GeneralSettingWindow::setSelectOutputDevice(const std::optional<TJAudioDevice>& device)
{
    QStringList items{platform::localized("Same as System")};
    for (const TJAudioDevice& output : std::as_const(m_outputDevices))
        items.append(output.name());
    BasePopView* menu = m_recordingPage->outputAudioDevicePV;
    menu->setItems(items);
    const auto found =
        device ? std::find_if(m_outputDevices.cbegin(), m_outputDevices.cend(),
                              [&](const TJAudioDevice& output) {
                                  return output.coreAudioDeviceUID() == device->coreAudioDeviceUID();
                              })
               : m_outputDevices.cend();
    menu->setIndexOfSelected(found == m_outputDevices.cend() ? 0
                                                             : quint64(found - m_outputDevices.cbegin()) + 1);
}

int GeneralSettingWindow::recordFileType() const
{
    return GeneralSettings::defaults().recordFileType();
}

void GeneralSettingWindow::setRecordFileType(int type)
{
    GeneralSettings::defaults().setRecordFileType(type);
    m_recordingPage->recordFileTypePV->setIndexOfSelected(quint64(std::max(0, type)));
}

int GeneralSettingWindow::recordQuality() const
{
    return GeneralSettings::defaults().recordQuality();
}

void GeneralSettingWindow::setRecordQuality(int quality)
{
    GeneralSettings::defaults().setRecordQuality(quality);
    m_recordingPage->recordQualityPV->setIndexOfSelected(quint64(std::max(0, quality)));
}

bool GeneralSettingWindow::rememberLastPosition() const
{
    return GeneralSettings::defaults().rememberLastRecordPosition();
}

void GeneralSettingWindow::setRememberLastPosition(bool remember)
{
    GeneralSettings::defaults().setRememberLastRecordPosition(remember);
    m_recordingPage->rememberLastPostionSwitch->setIcon(UiImages::icon(
        remember ? QStringLiteral("btn_switch_on.pdf") : QStringLiteral("btn_switch_off.pdf")));
}

bool GeneralSettingWindow::airPlayReceiverEnabled() const
{
    return GeneralSettings::defaults().airPlayReceiverEnabled();
}

void GeneralSettingWindow::setAirPlayReceiverEnabled(bool enabled)
{
    GeneralSettings::defaults().setAirPlayReceiverEnabled(enabled);
    m_recordingPage->airPlayReceiverCheckBox->setChecked(enabled);
}

void GeneralSettingWindow::rs_ModeAction(QAbstractButton* sender)
{
    const bool toAuto = sender == m_recordingPage->recordModeAuto;
    if (toAuto && recordMode() == 1) {
        // The virtual device is made when missing; the alert comes only
        // when the server refuses it, and the mode stays Custom until its
        // Fix Now has made the device.
        QPointer<GeneralSettingWindow> self(this);
        const bool deviceReady = AudioCaptureDevice::plugDevice() ||
                                 (VirtualAudioCheck::ensure(
                                      [self] {
                                          if (self)
                                              self->setRecordMode(AudioCaptureDevice::plugDevice() ? 0 : 1);
                                      },
                                      VirtualAudioCheck::Prompt::Always) &&
                                  AudioCaptureDevice::plugDevice());
        if (!deviceReady) {
            setRecordMode(1);
            return;
        }
        showChildWindowCentred(AutoModelAlertWindow::window());
    }
    setRecordMode(toAuto ? 0 : 1);
}

void GeneralSettingWindow::rs_HelpAction()
{
    showChildWindowCentred(AutoModeHelpAlertWindow::window());
}

void GeneralSettingWindow::rs_RemmemberLastPostionAction()
{
    setRememberLastPosition(!rememberLastPosition());
}

void GeneralSettingWindow::rs_ResetDefaultAction()
{
    GeneralSettings& settings = GeneralSettings::defaults();
    setRecordMode(0);
    settings.setInputDevice(std::nullopt);
    setSelectInputDevice(std::nullopt);
    settings.setOutputDevice(std::nullopt);
    setSelectOutputDevice(std::nullopt);
    setRecordFileType(0);
    setRecordQuality(1);
    setRememberLastPosition(false);
    setAirPlayReceiverEnabled(false);
}

void GeneralSettingWindow::connectDevice()
{
    reloadAudioDevices();
    GeneralSettings& settings = GeneralSettings::defaults();
    setSelectInputDevice(settings.inputDevice());
    setSelectOutputDevice(settings.outputDevice());
}

void GeneralSettingWindow::disconnectDevice()
{
    connectDevice();
}

void GeneralSettingWindow::reloadAudioDevices()
{
    m_inputDevices = AudioCaptureDevice::devices();
    m_outputDevices = AutoAudioCenter::defaultCenter().cacheOutputDevices();
}

void GeneralSettingWindow::showChildWindowCentred(QWidget* child)
{
    const QSizeF size = child->size();
    const QPointF centre = windowFrame(this).center();
    setWindowFrame(child, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
    ChildWindows::addChildWindow(this, child);
    child->show();
    child->raise();
}

} // namespace app
