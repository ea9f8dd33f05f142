#pragma once

#include "engine/render/QVFilterManager.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace engine {

class ExportSourceStates;
struct ExportSettings;

// The particle movies of an export's clips, which the compute path's clip
// chains lay over their clips: rendered before the first step into the
// export's folder, read through the clips' export states, deleted after the
// last step.
class ExportParticleMovies
{
public:
    ExportParticleMovies(std::shared_ptr<const ExportSettings> settings, std::shared_ptr<ExportSourceStates> states);
    ~ExportParticleMovies();
    ExportParticleMovies(const ExportParticleMovies&) = delete;
    ExportParticleMovies& operator=(const ExportParticleMovies&) = delete;

    // Renders the movies of the clips that have a particle effect and returns
    // when every clip is accounted for (a failed movie counts its clip, drawn
    // without effect, and is logged) or `cancelled` is set. The answer gives
    // each clip its movie's picture at a clip time; none when no movie was
    // made. Never on the main thread: the renderings do not need it, but the
    // wait is long.
    QVFilterManager::ParticleFrameProvider generateParticleEffectVideo(const std::atomic<bool>& cancelled);
    // Closes the movies and deletes their files.
    void removeMovies();

private:
    struct Movie;

    std::shared_ptr<const ExportSettings> m_settings;
    std::shared_ptr<ExportSourceStates> m_states;
    std::vector<Movie> m_movies;
    // The movies' folder when the export has none of its own.
    std::unique_ptr<QTemporaryDir> m_ownFolder;
};

} // namespace engine
