#include "engine/export/ExportCompletion.h"

#include "engine/export/ExportErrors.h"
#include "platform/foundation/Dispatch.h"

namespace engine {

ExportCompletion::ExportCompletion(ProgressHandler progress, CompletedHandler completed)
    : m_progressHandler(std::move(progress))
    , m_completedHandler(std::move(completed))
{
}

void ExportCompletion::setHandlers(ProgressHandler progress, CompletedHandler completed)
{
    m_progressHandler = std::move(progress);
    m_completedHandler = std::move(completed);
}

void ExportCompletion::complete(bool success, std::optional<platform::Error> error)
{
    if (m_completed.exchange(true))
        return;
    if (m_completedHandler)
        m_completedHandler(success, error);
}

void ExportCompletion::completeOnMainQueue(bool success, std::optional<platform::Error> error)
{
    if (m_completed.load())
        return;
    std::shared_ptr<ExportCompletion> self = weak_from_this().lock();
    if (!self) {
        complete(success, std::move(error));
        return;
    }
    platform::Dispatch::async([self, success, error] { self->complete(success, error); });
}

void ExportCompletion::cancel()
{
    m_cancelled->store(true);
    complete(false, platform::Error::make(ExportErrors::kStopErrorDomain, 0, ExportErrors::kStopErrorMessage));
}

void ExportCompletion::reportProgress(float progress, float remainingSeconds) const
{
    if (m_progressHandler && !m_cancelled->load())
        m_progressHandler(progress, remainingSeconds);
}

} // namespace engine
