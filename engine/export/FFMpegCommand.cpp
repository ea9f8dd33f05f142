#include "engine/export/FFMpegCommand.h"

#include "engine/export/FFMpegCommandManager.h"
#include "engine/fftool/ffmpeg.h"
#include "engine/fftool/ffmpeg_log.h"
#include "platform/foundation/Dispatch.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// The tool reports each run's inputs and status lines by the run's tag; the
// registry finds the job that carries it.
void connectToolToRegistry()
{
    static std::once_flag once;
    std::call_once(once, [] { fftool_set_hooks({&fftool_duration_hook, &fftool_progress_hook, &fftool_exit_hook}); });
}

} // namespace

FFMpegCommandPtr FFMpegCommand::create()
{
    return FFMpegCommandPtr(new FFMpegCommand());
}

FFMpegCommand::~FFMpegCommand() = default;

QString FFMpegCommand::randomString()
{
    return QStringLiteral("%1_%2")
        .arg(QDateTime::currentSecsSinceEpoch())
        .arg(QRandomGenerator::global()->generate() % 10000);
}

QString FFMpegCommand::processTag() const
{
    std::lock_guard lock(m_mutex);
    return m_processTag;
}

void FFMpegCommand::setProcessTag(const QString& tag)
{
    std::lock_guard lock(m_mutex);
    m_processTag = tag;
}

FFMpegCommand::ProcessHandler FFMpegCommand::processHandler() const
{
    std::lock_guard lock(m_mutex);
    return m_processHandler;
}

void FFMpegCommand::setProcessHandler(ProcessHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_processHandler = std::move(handler);
}

FFMpegCommand::CompletionHandler FFMpegCommand::completionHandler() const
{
    std::lock_guard lock(m_mutex);
    return m_completionHandler;
}

void FFMpegCommand::setCompletionHandler(CompletionHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_completionHandler = std::move(handler);
}

bool FFMpegCommand::isProcess() const
{
    std::lock_guard lock(m_mutex);
    return m_isProcess;
}

void FFMpegCommand::setIsProcess(bool value)
{
    std::lock_guard lock(m_mutex);
    m_isProcess = value;
}

std::int64_t FFMpegCommand::duration() const
{
    std::lock_guard lock(m_mutex);
    return m_expectedDuration > 0 ? m_expectedDuration : m_duration;
}

void FFMpegCommand::noteInputDuration(std::int64_t seconds)
{
    std::lock_guard lock(m_mutex);
    m_duration = std::max(m_duration, seconds);
}

void FFMpegCommand::setExpectedDuration(double seconds)
{
    std::lock_guard lock(m_mutex);
    // Same counting as the duration hook's: whole seconds plus one.
    m_expectedDuration = seconds > 0 ? std::int64_t(seconds) + 1 : 0;
}

void FFMpegCommand::setDuration(std::int64_t seconds)
{
    std::lock_guard lock(m_mutex);
    m_duration = seconds;
}

void FFMpegCommand::setProcess(float fraction)
{
    {
        std::lock_guard lock(m_mutex);
        m_isProcess = true;
        if (!m_processHandler)
            return;
        fraction = fraction * m_progressScale + m_progressOffset;
    }
    // The handler is read at delivery: a chain that replaced it meanwhile
    // gets the report, a cleared one gets nothing.
    platform::Dispatch::async([self = shared_from_this(), fraction] {
        if (ProcessHandler handler = self->processHandler())
            handler(fraction);
    });
}

void FFMpegCommand::stopRuning()
{
}

void FFMpegCommand::setProgressMapping(float scale, float offset)
{
    std::lock_guard lock(m_mutex);
    m_progressScale = scale;
    m_progressOffset = offset;
}

void FFMpegCommand::prepareRun(ProcessHandler processBlock, CompletionHandler completionBlock)
{
    std::lock_guard lock(m_mutex);
    m_processHandler = std::move(processBlock);
    m_completionHandler = std::move(completionBlock);
    m_isProcess = false;
    m_expectedDuration = 0;
    m_progressScale = 1;
    m_progressOffset = 0;
}

void FFMpegCommand::deliverCompletion(const std::optional<platform::Error>& outcome)
{
    if (!completionHandler())
        return;
    // Read at delivery, after every progress report of the run queued before.
    platform::Dispatch::async([self = shared_from_this(), outcome] {
        if (CompletionHandler handler = self->completionHandler())
            handler(outcome);
    });
}

void FFMpegCommand::setLibraryLogCallback(LibraryLogCallback callback)
{
    fftool_set_host_log_callback(callback);
}

std::optional<platform::Error> FFMpegCommand::runCmd(const QStringList& arguments)
{
    connectToolToRegistry();
    QElapsedTimer timer;
    timer.start();

    // Each argument is its own buffer, sized to it; the vector ends with the
    // null entry the tool's parser expects after argv[argc - 1].
    std::vector<QByteArray> storage;
    storage.reserve(size_t(arguments.size()));
    std::vector<char*> argv;
    argv.reserve(size_t(arguments.size()) + 1);
    for (const QString& argument : arguments) {
        storage.push_back(argument.toUtf8());
        argv.push_back(storage.back().data());
    }
    argv.push_back(nullptr);

    FFMpegCommandManager& manager = FFMpegCommandManager::defaultManager();
    const QString tag = manager.registerCommand(shared_from_this());
    const QByteArray tagBytes = tag.toUtf8();
    qCInfo(lcCommand).noquote() << "run" << tag << commandLineText(arguments);
    const int status = fftool_main(int(arguments.size()), argv.data(), tagBytes.constData());
    manager.unregisterTag(tag);
    qCInfo(lcCommand, "convered time:%f", double(timer.nsecsElapsed()) / 1e9);

    std::optional<platform::Error> outcome;
    if (status != 0) {
        qCWarning(lcCommand) << "run" << tag << "ended with status" << status;
        outcome = platform::Error::make(kErrorDomain, 0, QStringLiteral("unknown error."));
    }
    deliverCompletion(outcome);
    return outcome;
}

void FFMpegCommand::runOnQueue(const QString& label, QStringList arguments)
{
    platform::Dispatch::createSerial(label)->async(
        [self = shared_from_this(), arguments = std::move(arguments)] { self->runCmd(arguments); });
}

QString FFMpegCommand::commandLineText(const QStringList& arguments)
{
    return arguments.join(kArgumentSeparator);
}

} // namespace engine
