#include "engine/export/ExportParticleMovies.h"

#include "engine/annotation/QVParticleEffectExport.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/model/QVKeyFramesPoint.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

Q_LOGGING_CATEGORY(lcExportParticles, "vd.export.particles")

namespace engine {

namespace export_particles {

// The movie starts this long before its clip, so the particles are already
// spread over the picture when the clip begins.
constexpr double kLeadIn = 10.0;
// How often the waiting export looks for a cancel.
constexpr std::chrono::milliseconds kCancelPoll{100};

// What the movie renderings report to the export queue waiting for them.
struct MovieBatch
{
    std::mutex mutex;
    std::condition_variable changed;
    // Movies reported, written or not.
    std::size_t accounted = 0;
    // Clip position -> the movie was written.
    std::map<qsizetype, bool> written;
};

std::int32_t effectTypeOf(const QVSourcePtr& clip)
{
    const QVRenderParameterPtr parameter = clip->parameter() ? clip->parameter()->renderParameter() : nullptr;
    return parameter ? parameter->specialEffectType() : 0;
}

QString moviePathIn(const QString& folder)
{
    const auto seconds = static_cast<unsigned long long>(QDateTime::currentSecsSinceEpoch());
    const int number = int(QRandomGenerator::global()->bounded(10000));
    return QDir(folder).filePath(QString::asprintf("%llu_%d.mp4", seconds, number));
}

} // namespace export_particles

struct ExportParticleMovies::Movie
{
    qsizetype position;
    QVSourcePtr clip;
    QString path;
};

ExportParticleMovies::ExportParticleMovies(std::shared_ptr<const ExportSettings> settings,
                                           std::shared_ptr<ExportSourceStates> states)
    : m_settings(std::move(settings))
    , m_states(std::move(states))
{
}

ExportParticleMovies::~ExportParticleMovies() = default;

QVFilterManager::ParticleFrameProvider
ExportParticleMovies::generateParticleEffectVideo(const std::atomic<bool>& cancelled)
{
    using namespace export_particles;
    const ExportSettings& settings = *m_settings;
    if (!settings.project)
        return {};
    std::vector<Movie> movies;
    const auto& clips = settings.project->assetClips();
    for (qsizetype position = 0; position < clips.size(); ++position) {
        const QVSourcePtr& clip = clips[position];
        const std::int32_t type = clip ? effectTypeOf(clip) : 0;
        if (type == 0 || !QVRenderParameter::isParticleEffectWithType(type))
            continue;
        QString folder = settings.temporaryFolder;
        if (folder.isEmpty()) {
            if (!m_ownFolder)
                m_ownFolder = std::make_unique<QTemporaryDir>();
            if (!m_ownFolder->isValid()) {
                qCWarning(lcExportParticles) << "No folder for particle movies; clips are drawn without effect";
                return {};
            }
            folder = m_ownFolder->path();
        }
        QString path = moviePathIn(folder);
        while (std::any_of(movies.begin(), movies.end(), [&](const Movie& m) { return m.path == path; }))
            path = moviePathIn(folder);
        movies.push_back({position, clip, path});
    }
    if (movies.empty())
        return {};

    // Declared before the renderings: they report into it until they are
    // stopped or joined.
    MovieBatch batch;
    std::vector<std::unique_ptr<QVParticleEffectExport::Rendering>> renderings;
    for (const Movie& movie : movies) {
        renderings.push_back(QVParticleEffectExport::generateParticelEffectVideoWithEffectType(
            effectTypeOf(movie.clip), float(movie.clip->duration() + kLeadIn),
            movie.clip->originalSize().toSize(), movie.path,
            [&batch, position = movie.position](bool written) {
                std::lock_guard lock(batch.mutex);
                batch.written[position] = written;
                ++batch.accounted;
                batch.changed.notify_all();
            }));
    }

    // The renderings run on threads of their own and draw without the main
    // thread, so waiting here holds up nothing but this export.
    {
        std::unique_lock lock(batch.mutex);
        while (batch.accounted < movies.size() && !cancelled.load())
            batch.changed.wait_for(lock, kCancelPoll);
    }
    // Outside the lock: a rendering answers while it is stopped. After a
    // cancel each stops at its next picture and deletes its partial movie;
    // the ones already complete are deleted here, so that nothing is left
    // when this returns.
    renderings.clear();
    if (cancelled.load()) {
        for (const Movie& movie : movies)
            QFile::remove(movie.path);
        return {};
    }

    bool anyMovie = false;
    for (const Movie& movie : movies) {
        std::shared_ptr<QVAssetDecode> decoder;
        if (batch.written[movie.position])
            decoder = QVAssetDecode::initWithFilePath(movie.path, settings.sampleRate, settings.audioFrameLength);
        if (!decoder) {
            qCWarning(lcExportParticles) << "The particle movie of" << movie.clip->sourceID()
                                         << "could not be made; the clip is drawn without its effect";
            QFile::remove(movie.path);
            continue;
        }
        auto normalSpeed = std::make_shared<QVKeyFramesPoint>();
        normalSpeed->setTime(0);
        normalSpeed->setValue(1.0);
        if (settings.fps > 0)
            decoder->setOutoutFPS(settings.fps);
        decoder->setSeekTime(float(kLeadIn));
        decoder->setSpeeds({normalSpeed});
        decoder->start();
        ExportSourceState& state = m_states->stateOf(movie.clip.get());
        state.assetDecode = std::move(decoder);
        state.assetDecodePath = movie.path;
        m_movies.push_back(movie);
        anyMovie = true;
    }
    if (!anyMovie)
        return {};

    // The clip chains screen each clip with its movie's picture at the
    // clip's time; they may outlive the export's states.
    std::weak_ptr<ExportSourceStates> weakStates = m_states;
    return [weakStates](const QVSourcePtr& source, double clipTime) -> QVFilterManager::Content {
        const std::shared_ptr<ExportSourceStates> states = weakStates.lock();
        if (!states || !source)
            return {};
        const std::shared_ptr<QVAssetDecode> movie = states->particleMovieOf(source.get());
        if (!movie)
            return {};
        movie->setCurrentTime(float(clipTime));
        bool finished = false;
        if (QVPixelBufferFramePtr frame = movie->readNextVideoDataAndIsFinished(&finished))
            return QVFramePtr(std::move(frame));
        return {};
    };
}

void ExportParticleMovies::removeMovies()
{
    for (const Movie& movie : m_movies) {
        ExportSourceState& state = m_states->stateOf(movie.clip.get());
        state.assetDecode.reset();
        QFile::remove(movie.path);
    }
    m_movies.clear();
}

} // namespace engine
