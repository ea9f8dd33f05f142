#include "engine/export/ConvertedOutput.h"

#include <utility>

namespace engine {

std::shared_ptr<ConvertedOutput> ConvertedOutput::beside(const QString& outputPath, platform::Error* error)
{
    std::optional<platform::ReplacementFile> file = platform::ReplacementFile::beside(outputPath, error);
    if (!file)
        return nullptr;
    return std::shared_ptr<ConvertedOutput>(new ConvertedOutput(std::move(*file)));
}

ConvertedOutput::ConvertedOutput(platform::ReplacementFile file)
    : m_path(file.path()), m_file(std::move(file))
{}

bool ConvertedOutput::finish(bool success, std::optional<platform::Error>& error)
{
    // Nothing of this conversion stays beside the output once it has
    // finished: a file not put in place goes with `file`.
    std::optional<platform::ReplacementFile> file = std::exchange(m_file, std::nullopt);
    if (!success || !file)
        return false;
    if (auto placeError = file->commit()) {
        error = std::move(placeError);
        return false;
    }
    return true;
}

} // namespace engine
