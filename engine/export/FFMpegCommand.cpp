#include "engine/export/FFMpegCommand.h"

#include "engine/export/FFMpegCommandManager.h"
#include "platform/foundation/Dispatch.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace engine {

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
    return m_duration;
}

void FFMpegCommand::setDuration(std::int64_t seconds)
{
    std::lock_guard lock(m_mutex);
    m_duration = seconds;
}

void FFMpegCommand::setProcess(float fraction)
{
    setIsProcess(true);
    if (!processHandler())
        return;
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

QString FFMpegCommand::commandLineText(const QStringList& arguments)
{
    return arguments.join(kArgumentSeparator);
}

} // namespace engine
