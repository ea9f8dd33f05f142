#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace engine {

// The errors an export completes with: their domains, codes and messages.
struct ExportErrors
{
    static inline const QString kSizeErrorDomain = QStringLiteral("duvividi");
    static inline const QString kGPUBusyErrorDomain = QStringLiteral("com.corvantis.DuvivIDI");
    static inline const QString kStopErrorDomain = QStringLiteral("com.corvantis.DuvivIdi");
    static inline const QString kWriterErrorDomain = QStringLiteral("duvivIDI");
    static constexpr int kGPUBusyErrorCode = 1000;
    static inline const QString kSizeErrorMessage = QStringLiteral("Export size error");
    static inline const QString kGPUBusyErrorMessage = QStringLiteral("GPUImage Processing.");
    static inline const QString kStopErrorMessage = QStringLiteral("stop export");
    static inline const QString kUnknownErrorMessage = QStringLiteral("Unknown error");
    static inline const QString kMissingFolderMessage = QStringLiteral("File path not exist");

    // A writer's failure with its own text, or "Unknown error" when it gave none.
    static platform::Error writerError(const QString& message = {})
    {
        return platform::Error::make(kWriterErrorDomain, 0, message.isEmpty() ? kUnknownErrorMessage : message);
    }
};

} // namespace engine
