#include "app/editor/panels/RecordEditView.h"

#include "app/base/SnapwellModel.h"
#include "app/capture/QVAudioRecorder.h"
#include "app/capture/RecordTimer.h"
#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ProgressView.h"
#include "app/ui/RollingLevelPlot.h"
#include "app/ui/UiImages.h"
#include "platform/audio/SoundServer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include "ui_RecordEditView.h"

#include <QFileInfo>
#include <QIcon>
#include <QPointer>

#include <algorithm>

namespace app {

namespace {

constexpr QSize kRecordIconSize(44, 44);

SnapwellModel& voiceOverModel()
{
    return SnapwellModel::shareModel();
}

} // namespace

QString RecordEditView::timeString(quint64 seconds)
{
    return QString::asprintf("%02llu:%02llu:%02llu", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QList<AudioCaptureDevice> RecordEditView::allAudioDevices()
{
    QList<AudioCaptureDevice> devices = QVAudioRecorder::audioDevices();
    devices.removeIf([](const AudioCaptureDevice& device) { return device.isBlueDevice(); });
    return devices;
}

RecordEditView::RecordEditView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::RecordEditView>())
{
    ui->setupUi(this);
    ui->audioPlotTime->clear();
    setLayer(ui->audioPlotTime, Layer{Qt::transparent, 4});
    setLayerBackground(ui->contendView, HexColors::hex("#29272E"));
    setLayer(ui->graphContendView, Layer{HexColors::hex("#11131A"), 8});
    registerDeviceNotifications();
    ui->audioProgressView->setEnabled(true);
    ui->audioProgressView->setCurrentValue(kStartVolume);
    ui->audioProgressView->setValueHander([this](int, float value) { volumeChanged(value); });
    makeRecorder();
    ui->timeField->setText(timeString(0));
    ui->recordBtn->setEnabled(false);
    setUpControls();
    setAudioDevices(allAudioDevices());
}

RecordEditView::~RecordEditView()
{
    // The recorder finishes a recording under way without telling anyone.
    m_deviceChanges.reset();
    if (m_timer)
        m_timer->stop();
    m_audioRecorder.reset();
}

void RecordEditView::setUpControls()
{
    ui->titleLbl->setText(platform::localized("Audio Recording"));
    ui->audiosourcesTitleLbl->setText(platform::localized("Audio Sources"));
    ui->volumeTitleLbl->setText(platform::localized("Volume"));
    ui->volumeTitleLbl->setToolTip(platform::localized("Volume"));
    QIcon recordIcon;
    recordIcon.addPixmap(UiImages::pixmap(QStringLiteral("record_btn_start"), kRecordIconSize), QIcon::Normal,
                         QIcon::Off);
    recordIcon.addPixmap(UiImages::pixmap(QStringLiteral("record_btn_stop"), kRecordIconSize), QIcon::Normal,
                         QIcon::On);
    ui->recordBtn->setIcon(recordIcon);
    ui->recordBtn->setIconSize(kRecordIconSize);
    connect(ui->recordBtn, &QAbstractButton::clicked, this, [this] {
        // The state follows the recording, not the click.
        ui->recordBtn->setChecked(m_isRecording);
        audioRecord();
    });
    ui->sourcePopView->setHander([this](quint64 index) {
        if (index < quint64(m_audioDevices.size()))
            setAudioDevice(m_audioDevices.at(qsizetype(index)));
    });
}

void RecordEditView::registerDeviceNotifications()
{
    const QPointer<RecordEditView> self(this);
    m_deviceChanges = std::make_unique<platform::audio::ChangeSubscription>(
        platform::audio::SoundServer::shared().addChangeObserver([self](const platform::audio::DeviceChange& change) {
            const bool inputs = change.isInput && (change.kind == platform::audio::DeviceChange::Kind::Added ||
                                                   change.kind == platform::audio::DeviceChange::Kind::Removed);
            if (!inputs && change.kind != platform::audio::DeviceChange::Kind::ServerChanged)
                return;
            // Heard on the sound server's thread.
            platform::Dispatch::async([self] {
                if (self)
                    self->setAudioDevices(allAudioDevices());
            });
        }));
}

void RecordEditView::makeRecorder()
{
    m_audioRecorder = QVAudioRecorder::recorder();
    const QPointer<RecordEditView> self(this);
    m_audioRecorder->setPowerHander([self](const QByteArray& samples, float) {
        if (self && self->m_isRecording && !samples.isEmpty())
            self->ui->audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                                  samples.size() / qsizetype(sizeof(float)));
    });
}

// --- Controls --------------------------------------------------------------

QAbstractButton* RecordEditView::recordBtn() const
{
    return ui->recordBtn;
}

BasePopView* RecordEditView::sourcePopView() const
{
    return ui->sourcePopView;
}

ProgressView* RecordEditView::audioProgressView() const
{
    return ui->audioProgressView;
}

RollingLevelPlot* RecordEditView::audioPlotTime() const
{
    return ui->audioPlotTime;
}

QString RecordEditView::timeText() const
{
    return ui->timeField->text();
}

void RecordEditView::setIsRecording(bool recording)
{
    m_isRecording = recording;
    ui->recordBtn->setChecked(recording);
}

// --- Devices ---------------------------------------------------------------

void RecordEditView::setAudioDevices(const QList<AudioCaptureDevice>& devices)
{
    m_audioDevices = devices;
    std::optional<AudioCaptureDevice> chosen = m_audioDevice;
    if (!chosen || !devices.contains(*chosen))
        chosen = QVAudioRecorder::defaultAudioDevice();
    setAudioDevice(chosen);
    showDeviceMenu();
}

void RecordEditView::setAudioDevice(const std::optional<AudioCaptureDevice>& device)
{
    if (device == m_audioDevice && m_audioRecorder->isRunning())
        return;
    if (m_audioRecorder->isRecording())
        return;
    m_audioDevice = device;
    const QPointer<RecordEditView> self(this);
    // The result comes on this thread, before the call returns; the
    // controls are touched from the main queue all the same.
    m_audioRecorder->startSessionWithAudio(device, [self](bool started) {
        platform::Dispatch::async([self, started] {
            if (self)
                self->sessionStarted(started);
        });
    });
    showDeviceMenu();
}

void RecordEditView::sessionStarted(bool started)
{
    ui->recordBtn->setEnabled(started);
    ui->audioProgressView->setCurrentValue(m_audioRecorder->volumeForChannel(0));
}

void RecordEditView::showDeviceMenu()
{
    QStringList names;
    for (const AudioCaptureDevice& device : m_audioDevices)
        names << device.localizedName;
    if (names != ui->sourcePopView->items())
        ui->sourcePopView->setItems(names);
    const qsizetype chosen = m_audioDevice ? m_audioDevices.indexOf(*m_audioDevice) : -1;
    if (chosen >= 0)
        ui->sourcePopView->setIndexOfSelected(quint64(chosen));
    else if (m_audioDevice)
        // The default input need not be listed (a Bluetooth one).
        ui->sourcePopView->setTitle(m_audioDevice->localizedName);
}

void RecordEditView::volumeChanged(float value)
{
    if (!m_audioDevice)
        return;
    m_audioRecorder->setVolume(value);
}

// --- Recording -------------------------------------------------------------

void RecordEditView::audioRecord()
{
    if (m_isRecording) {
        stopRecord();
        return;
    }
    if (!m_audioDevice)
        return;
    ui->sourcePopView->setEnabled(false);
    setIsRecording(true);
    m_timer = RecordTimer::timer();
    if (m_createHandle)
        m_createHandle();
    const QPointer<RecordEditView> self(this);
    // The recorder puts the file's address in the model as it starts.
    m_audioRecorder->startRecordWithComplention([self](const QUrl& file, const Error& error) {
        if (self)
            self->recordingEnded(file, error);
    });
    if (m_recordStartBlock) {
        m_recordStartBlock(QUrl(), voiceOverModel().stampAudioUrl(), std::nullopt, 0);
        m_startDuation = kStartDuration;
    }
    m_audioDuration = 0;
    m_timer->setRecordFloatTimerHander([self](double seconds) {
        if (self)
            self->floatTick(seconds);
    });
    m_timer->startTimerWithBlock([self](unsigned long seconds) {
        if (self)
            self->secondTick(seconds);
    });
}

void RecordEditView::stopRecord()
{
    ui->sourcePopView->setEnabled(true);
    if (m_timer)
        m_timer->stop();
    if (m_audioRecorder->isRecording())
        m_audioRecorder->stopRecording();
}

void RecordEditView::finishRecording()
{
    if (!m_isRecording)
        return;
    if (m_timer)
        m_timer->stop();
    const QUrl file = m_audioRecorder->outputURL();
    // Dropping the recorder completes the file before it returns.
    m_audioRecorder.reset();
    makeRecorder();
    Error error;
    if (!QFileInfo(file.toLocalFile()).isFile())
        error = platform::Error::make(QVAudioRecorder::kErrorDomain, 3,
                                      platform::localized("The voice-over could not be saved."));
    recordingEnded(file, error);
    const std::optional<AudioCaptureDevice> device = m_audioDevice;
    m_audioDevice.reset();
    setAudioDevice(device);
}

bool RecordEditView::isClockRunning() const
{
    // A tick queued before the clock stopped still arrives: the recording's
    // length is what the running clock last showed.
    return m_isRecording && m_timer && m_timer->isRunning();
}

void RecordEditView::secondTick(quint64 seconds)
{
    if (!isClockRunning())
        return;
    if (double(seconds) > m_projectTime) {
        stopRecord();
        return;
    }
    m_audioDuration = seconds;
    ui->timeField->setText(timeString(seconds));
}

void RecordEditView::floatTick(double seconds)
{
    if (!isClockRunning())
        return;
    if (m_updatDurationBlock)
        m_updatDurationBlock(m_startDuation + seconds, voiceOverModel().stampAudioSource());
    if (seconds > m_projectTime)
        stopRecord();
    else if (m_timeHandle)
        m_timeHandle(seconds);
}

void RecordEditView::recordingEnded(const QUrl& file, const Error& error)
{
    if (!m_isRecording)
        return;
    if (m_timer)
        m_timer->stop();
    ui->sourcePopView->setEnabled(true);
    ui->timeField->setText(timeString(0));
    ui->audioPlotTime->clear();
    setIsRecording(false);
    if (m_recordStopBlock)
        m_recordStopBlock(QUrl(), file, voiceOverModel().stampAudioSource(), error, m_audioDuration);
}

} // namespace app
