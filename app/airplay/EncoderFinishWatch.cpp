#include "app/airplay/EncoderFinishWatch.h"

#include "platform/foundation/Dispatch.h"

#include <QFileInfo>

#include <memory>
#include <utility>

namespace app {

void EncoderFinishWatch::finish(const AVEncoderPtr& encoder, Complention complention, double timeout)
{
    encoder->finishSessionWithHander(watch(encoder->filePath(), std::move(complention), timeout));
}

EncoderFinishWatch::Complention EncoderFinishWatch::watch(const QString& path, Complention complention,
                                                          double timeout)
{
    // Taken by whichever comes first.
    auto pending = std::make_shared<Complention>(std::move(complention));
    platform::Dispatch::after(timeout, [pending, path] {
        if (!*pending)
            return;
        const Complention complention = std::exchange(*pending, {});
        complention(QFileInfo::exists(path) ? path : QString(),
                    platform::Error::make(kErrorDomain, 1,
                                          QStringLiteral("The movie was not finished in time; it holds what "
                                                         "was written before the stop")));
    });
    return [pending](const QString& reportedPath, const std::optional<platform::Error>& error) {
        if (!*pending)
            return;
        const Complention complention = std::exchange(*pending, {});
        complention(reportedPath, error);
    };
}

} // namespace app
