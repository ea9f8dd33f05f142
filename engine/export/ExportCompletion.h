#pragma once

#include "platform/foundation/Error.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

// The one completion of an export and its progress reports. Exactly one
// completion arrives per export: success, an error of the start, a writer's
// error, or "stop export" from cancel(); later ones are dropped.
// Thread-safe; the handlers run on the thread that reports (the main queue
// for the posted completion).
class ExportCompletion : public std::enable_shared_from_this<ExportCompletion>
{
public:
    using ProgressHandler = std::function<void(float progress, float remainingSeconds)>;
    using CompletedHandler = std::function<void(bool success, const std::optional<platform::Error>& error)>;

    ExportCompletion() = default;
    ExportCompletion(ProgressHandler progress, CompletedHandler completed);

    // Before the export starts.
    void setHandlers(ProgressHandler progress, CompletedHandler completed);

    // Delivers the completion on the calling thread.
    void complete(bool success, std::optional<platform::Error> error);
    // The same, posted to the main queue.
    void completeOnMainQueue(bool success, std::optional<platform::Error> error);
    // Sends "stop export" at once and marks the export cancelled.
    void cancel();

    bool isCompleted() const { return m_completed.load(); }
    bool isCancel() const { return m_cancelled->load(); }
    // The cancel flag, for parts that look at it from other threads.
    std::shared_ptr<const std::atomic<bool>> cancelFlag() const { return m_cancelled; }
    // A progress report, unless the export was cancelled.
    void reportProgress(float progress, float remainingSeconds) const;

private:
    ProgressHandler m_progressHandler;
    CompletedHandler m_completedHandler;
    std::atomic<bool> m_completed{false};
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};

} // namespace engine
