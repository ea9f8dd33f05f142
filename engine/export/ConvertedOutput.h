#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/FileReplacement.h"

#include <QString>

#include <memory>
#include <optional>

namespace engine {

// Where a conversion writes: a hidden file beside its output path, which
// takes the output's place only once the conversion has finished well. Until
// then the file the user had at the output path stays as it was, and a
// conversion that fails or is cancelled drops its own file and leaves nothing
// behind.
//
// Ownership: shared by the completions of the ways a conversion may go; only
// the way that runs calls finish(), once, on whatever thread it completes on.
// Dropped unfinished (no way ran to its end), it removes its file.
class ConvertedOutput
{
public:
    // Null, with the reason in `error`, when the output's folder refuses
    // the file.
    static std::shared_ptr<ConvertedOutput> beside(const QString& outputPath, platform::Error* error);

    // The file the conversion writes; it keeps the output's extension, which
    // names the format.
    const QString& path() const { return m_path; }

    // Puts the written file in the output's place when `success`, else
    // removes it. True when the output now holds the conversion; false when
    // the conversion failed, or when the file could not take the output's
    // place (then `error` says why).
    bool finish(bool success, std::optional<platform::Error>& error);

private:
    explicit ConvertedOutput(platform::ReplacementFile file);

    QString m_path;
    std::optional<platform::ReplacementFile> m_file;
};

} // namespace engine
