#include "app/capture/ScreenRecordAccessable.h"

#include "platform/display/Displays.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/ScreenInput.h"

#include <atomic>

namespace app {

using namespace platform::media;

ScreenRecordAccessable::~ScreenRecordAccessable()
{
    if (m_output)
        m_output->setSampleHandler(nullptr);
}

void ScreenRecordAccessable::checkRealTimeAccessableForScreenRecordWithComplention(Block complention)
{
    std::shared_ptr<ScreenRecordAccessable> probe(new ScreenRecordAccessable());
    probe->m_block = std::move(complention);
    probe->m_self = probe;
    probe->m_timeout.setSingleShot(true);
    QObject::connect(&probe->m_timeout, &QTimer::timeout, [weak = std::weak_ptr(probe)] {
        if (auto p = weak.lock())
            p->answer(false);
    });
    probe->m_timeout.start(kTimeoutMs);
    if (!probe->createCaptureSession())
        probe->answer(false);
}

void ScreenRecordAccessable::checkAccessableForScreenRecordWithComplention(Block complention)
{
    static bool probed = false;
    static bool cached = false;
    if (probed) {
        if (complention)
            complention(cached);
        return;
    }
    probed = true;
    checkRealTimeAccessableForScreenRecordWithComplention([complention](bool granted) {
        cached = granted;
        if (complention)
            complention(granted);
    });
}

bool ScreenRecordAccessable::createCaptureSession()
{
    m_captureSession = CaptureSession::create();
    if (m_captureSession->canSetSessionPreset(kSessionPresetHigh))
        m_captureSession->setSessionPreset(kSessionPresetHigh);
    std::weak_ptr<ScreenRecordAccessable> weak = weak_from_this();
    m_captureSession->setRuntimeErrorHandler([weak](const platform::Error&) {
        platform::Dispatch::main()->async([weak] {
            if (auto p = weak.lock())
                p->answer(false);
        });
    });
    auto input = ScreenInput::create(platform::Displays::mainDisplayID());
    if (!input || !m_captureSession->canAddInput(input))
        return false;
    // One small corner is enough to know whether the display can be read.
    input->setCropRect(QRect(0, 0, 16, 16));
    m_captureSession->addInput(input);
    m_output = std::make_shared<VideoDataOutput>();
    auto once = std::make_shared<std::atomic<bool>>(false);
    m_output->setSampleHandler([weak, once](const VideoSample&, const CaptureConnection&) {
        if (once->exchange(true))
            return;
        platform::Dispatch::main()->async([weak] {
            if (auto p = weak.lock())
                p->answer(true);
        });
    });
    if (!m_captureSession->canAddOutput(m_output))
        return false;
    m_captureSession->addOutput(m_output);
    m_captureSession->startRunning();
    return m_captureSession->isRunning();
}

void ScreenRecordAccessable::answer(bool granted)
{
    if (m_answered)
        return;
    m_answered = true;
    m_timeout.stop();
    if (m_output)
        m_output->setSampleHandler(nullptr);
    if (m_captureSession && m_captureSession->isRunning())
        m_captureSession->stopRunning();
    const Block block = std::move(m_block);
    // Released after the answer: the probe may be the last thing holding itself.
    std::shared_ptr<ScreenRecordAccessable> self = std::move(m_self);
    if (block)
        block(granted);
}

} // namespace app
