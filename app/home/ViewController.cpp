#include "app/home/ViewController.h"

#include "app/capture/RecordingDelivery.h"
#include "app/capture/XRAccessableTool.h"
#include "app/recorders/RecorderSurroundings.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "platform/foundation/Dispatch.h"

#include <QDateTime>
#include <QFileInfo>

namespace app {

namespace {

constexpr unsigned kMicrophoneAccess = 0;

QString localPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController()
{
    delete m_screenRecorder.data();
}

void ViewController::setRecodeType(int type)
{
    if (type == m_recodeType)
        return;
    m_recodeType = type;
    emit recodeTypeChanged(type);
}

void ViewController::screenRecord()
{
    if (m_recodeType & Screen)
        return;
    setRecodeType(m_recodeType | Screen);

    ScreenRecorderWindow* recorder = ScreenRecorderWindow::window();
    m_screenRecorder = recorder;
    recorder->setIsHaveAudioPrivity(XRAccessableTool::checkAccessable(kMicrophoneAccess));
    QPointer<ViewController> self(this);
    recorder->setComplention(
        [self](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>&) {
            if (self)
                self->screenRecorderFinished(video, audio);
        });
    recorder->start();
    recorder->setShowFileListHandle([self] {
        if (!self)
            return;
        self->closeScreenRecorder();
        // No recordings list here can stand in for the recorder and give the
        // screen bit back when it closes, so the bit goes with the recorder.
        self->setRecodeType(self->m_recodeType & ~Screen);
        platform::Dispatch::main()->after(kFilelistDelay, [self] {
            if (self)
                emit self->filelistRequested(Screen);
        });
    });
}

void ViewController::screenRecorderFinished(const QUrl& video, const QUrl& audio)
{
    const QString moviePath = localPath(video);
    if (moviePath.isEmpty() || !QFileInfo::exists(moviePath)) {
        closeScreenRecorder();
        setRecodeType(m_recodeType & ~Screen);
        return;
    }
    QPointer<ViewController> self(this);
    RecordingDelivery::deliver(moviePath, localPath(audio), QDateTime::currentDateTime(),
                               [self](const QString& finalPath, const std::optional<platform::Error>&) {
                                   if (!self)
                                       return;
                                   emit self->recordingFinished(finalPath);
                                   self->closeScreenRecorder();
                                   self->setRecodeType(self->m_recodeType & ~Screen);
                                   emit self->filelistRequested(0);
                               });
}

void ViewController::closeScreenRecorder()
{
    QPointer<ScreenRecorderWindow> recorder = m_screenRecorder;
    m_screenRecorder.clear();
    if (!recorder)
        return;
    recorder->hide();
    platform::Dispatch::main()->after(kRecorderCloseDelay, [recorder] {
        if (recorder) {
            recorder->close();
            delete recorder.data();
        }
    });
}

bool ViewController::countdownRuns() const
{
    const RecordingStatusItem* item = RecorderSurroundings::statusItem();
    return item && item->isTimerView();
}

void ViewController::pauseScreenRecording()
{
    if (m_screenRecorder)
        m_screenRecorder->pauseAction();
}

void ViewController::stopScreenRecording()
{
    if (m_screenRecorder && !countdownRuns())
        m_screenRecorder->finishWithComplention(nullptr);
}

void ViewController::startScreenRecordingKey()
{
    if (m_screenRecorder && !countdownRuns())
        m_screenRecorder->recordAction();
}

void ViewController::hiddenSubViews() {}

} // namespace app
