#include "engine/model/QVProject.h"

#include "engine/model/KeyValuesModel.h"
#include "engine/model/ModelLog.h"
#include "engine/model/PVGeneral.h"
#include "engine/model/QVBrush.h"
#include "engine/model/ProjectFileNames.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/StoredFilterSource.h"
#include "engine/model/TimelinePlacement.h"
#include "engine/model/UniqueFileName.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StoredValues.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

const QString kErrorDomain = QStringLiteral("QVProject");

std::int64_t nowInSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

platform::Guarded<QVProject::FilterSourceFactory>& filterSourceFactory()
{
    static platform::Guarded<QVProject::FilterSourceFactory> factory;
    return factory;
}

// Sources by start time taken in single precision; equal starts keep their
// order.
void sortByStartTime(QVProject::SourceList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QVSourcePtr& a, const QVSourcePtr& b) {
        return float(a->startTime()) < float(b->startTime());
    });
}

QVariantList dictionariesOf(const QVariant& value)
{
    QVariantList dictionaries;
    for (const QVariant& entry : value.toList()) {
        if (entry.typeId() == QMetaType::QVariantMap)
            dictionaries << entry;
    }
    return dictionaries;
}

bool fail(platform::Error* error, int code, const QString& message)
{
    qCWarning(lcModel).noquote() << message;
    platform::setError(error, platform::Error::make(kErrorDomain, code, message));
    return false;
}

bool isInside(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

} // namespace

QVProject::QVProject() = default;

QVProject::~QVProject() = default;

// --- Making, loading, copying ---

std::shared_ptr<QVProject> QVProject::create()
{
    auto project = std::make_shared<QVProject>();
    project->initDefaults();
    return project;
}

void QVProject::initDefaults()
{
    auto track = std::make_shared<QVTrackItem>();
    track->setTrackIndex(0);
    track->setTrackType(1);
    track->setProject(shared_from_this());
    m_tracks = {track};
    m_fps = 25.0;
    m_viewState.scale = 1.0f;
    m_createTime = nowInSeconds();
    m_modifyTime = m_createTime;
    m_aspectRatio = std::make_shared<QVAspectRatio>();
    m_volume = 1.0f;
    m_brush = QVBrush().brushInfo();
    setSourceLink(std::make_shared<QVSourceLink>());
    m_projectID = randomProjectID();
}

std::shared_ptr<QVProject> QVProject::projectWithFilePath(const QString& folder, bool isFetchData)
{
    auto project = std::make_shared<QVProject>();
    project->m_projectPath = folder;
    if (!project->resetProjectFormFilePath(folder, isFetchData))
        return nullptr;
    return project;
}

bool QVProject::resetProjectFormFilePath(const QString& folder, bool isFetchData)
{
    platform::Error error;
    const QVariant record = platform::PropertyList::read(QDir(folder).filePath(kDataFileName), &error);
    if (record.typeId() != QMetaType::QVariantMap) {
        qCInfo(lcModel) << "no project record in" << folder << error.message();
        return false;
    }
    const QVariantMap info = record.toMap();
    m_projectPath = folder;

    m_projectID = info.value(kProjectIdKey).toString();
    if (m_projectID.isEmpty())
        m_projectID = randomProjectID();
    m_fps = platform::storedDouble(info.value(kFpsKey));
    m_viewState.scale = platform::storedFloat(info.value(kScaleKey));
    m_backgroundColor = PVGeneral::colorWithHexString(info.value(kBackgroundColorKey).toString());
    m_projectName = info.value(kProjectNameKey).toString();
    const QString coverName = info.value(kCoverImageNameKey).toString();
    m_coverImageName = isPlainFileName(coverName) ? coverName : QString();
    m_duration = platform::storedDouble(info.value(kDurationKey));

    const auto sourcesOf = [&](const QString& key, bool fetch, bool adoptThem) {
        SourceList list;
        for (const QVariant& entry : dictionariesOf(info.value(key))) {
            QVSourcePtr source = QVSource::sourceWithInfo(entry.toMap(), folder, fetch);
            if (adoptThem)
                adopt(source);
            list << source;
        }
        return list;
    };
    m_assetClips = sourcesOf(kAssetsKey, isFetchData, true);
    m_annotations = sourcesOf(kAnnotationsKey, isFetchData, true);
    m_filterSources.clear();
    for (const QVariant& entry : dictionariesOf(info.value(kFiltersKey))) {
        QVSourcePtr filter = filterSourceWithInfo(entry.toMap());
        adopt(filter);
        m_filterSources << filter;
    }
    m_sourceLibrary = sourcesOf(kSourceLibraryKey, false, false);

    // Two stored sources naming one parameter file would overwrite each
    // other's settings: the first keeps the name, each later one keeps what
    // it read under a name of its own.
    QSet<QString> names;
    for (const SourceList* list : {&m_assetClips, &m_annotations, &m_sourceLibrary}) {
        for (const QVSourcePtr& source : *list) {
            if (names.contains(source->parameterFileName())) {
                source->parameter();
                QString fresh;
                do {
                    fresh = fileName(folder, QVSource::kParameterFileSuffix);
                } while (names.contains(fresh));
                source->setParameterFileName(fresh);
            }
            names.insert(source->parameterFileName());
        }
    }

    m_tracks.clear();
    for (const QVariant& entry : dictionariesOf(info.value(kTracksKey))) {
        auto track = std::make_shared<QVTrackItem>(entry.toMap());
        track->setProject(shared_from_this());
        m_tracks << track;
    }
    if (m_tracks.isEmpty()) {
        auto track = std::make_shared<QVTrackItem>();
        track->setTrackType(1);
        m_tracks << track;
    }
    // A track's number is its row: a damaged record must not give two rows
    // one number.
    for (qsizetype i = 0; i < m_tracks.size(); ++i) {
        m_tracks[i]->setProject(shared_from_this());
        m_tracks[i]->setTrackIndex(i);
    }
    for (const QVTrackItemPtr& track : m_tracks)
        track->resetSources();

    if (const std::int64_t time = platform::storedInteger(info.value(kCreateTimeKey)))
        m_createTime = time;
    if (const std::int64_t time = platform::storedInteger(info.value(kModifyTimeKey)))
        m_modifyTime = time;
    if (const std::int64_t version = platform::storedInteger(info.value(kModifyVersionKey)))
        m_modifyVersion = version;

    if (info.contains(kAspectRatioKey))
        m_aspectRatio = std::make_shared<QVAspectRatio>(info.value(kAspectRatioKey).toMap());
    setSourceLink(info.contains(kSourceLinkKey)
                      ? std::make_shared<QVSourceLink>(info.value(kSourceLinkKey).toMap(), allSources())
                      : std::make_shared<QVSourceLink>());
    if (info.contains(kBrushKey))
        m_brush = info.value(kBrushKey).toMap();
    if (info.contains(kSubtitleKey))
        m_subtitle = std::make_shared<QVProjectSubtitle>(info.value(kSubtitleKey).toMap());

    m_volume = 1.0f;
    resetDuration();
    return true;
}

QVSourcePtr QVProject::filterSourceWithInfo(const QVariantMap& info)
{
    const FilterSourceFactory factory = filterSourceFactory().copy();
    if (factory) {
        if (QVSourcePtr filter = factory(info))
            return filter;
    }
    return std::make_shared<StoredFilterSource>(info);
}

void QVProject::setFilterSourceFactory(FilterSourceFactory factory)
{
    filterSourceFactory().with([&](FilterSourceFactory& held) { held = std::move(factory); });
}

std::shared_ptr<QVProject> QVProject::copyProjectWithIsCopySourcePath(bool isCopySourcePath,
                                                                      const QString& folder,
                                                                      platform::Error* error)
{
    if (folder.isEmpty() || QFileInfo::exists(QDir(folder).filePath(kDataFileName)) ||
        !QDir().mkpath(folder)) {
        fail(error, 1, QStringLiteral("cannot make the project folder %1").arg(folder));
        return nullptr;
    }
    auto copied = create();
    copied->m_projectPath = QDir::cleanPath(folder);
    copied->m_projectName = QFileInfo(copied->m_projectPath).fileName();
    copied->m_tracks.clear();
    copied->m_fps = m_fps;
    copied->m_viewState.scale = m_viewState.scale;
    copied->m_backgroundColor = m_backgroundColor;
    copied->m_blurRadius = m_blurRadius;
    copied->m_brush = m_brush;
    copied->m_aspectRatio = m_aspectRatio ? m_aspectRatio->copy() : nullptr;
    copied->m_duration = m_duration;
    if (m_subtitle)
        copied->m_subtitle = std::make_shared<QVProjectSubtitle>(m_subtitle->info());

    // Media kept inside this project's folder (copied music, pictures,
    // drawings) is always copied along, to the same place in the new folder,
    // so the copy never depends on this folder.
    const QString oldFolder = QDir::cleanPath(m_projectPath);
    const auto copyFor = [&](const QVSourcePtr& source, bool copyMedia) {
        const bool inside = isInside(source->filePath(), oldFolder);
        QVSourcePtr piece = source->copySourceWithProjectPath(copied->m_projectPath, copyMedia && !inside);
        if (inside) {
            const QString destination =
                QDir(copied->m_projectPath).filePath(QDir(oldFolder).relativeFilePath(source->filePath()));
            QDir().mkpath(QFileInfo(destination).path());
            if (QFileInfo::exists(destination) || QFile::copy(source->filePath(), destination))
                piece->setFilePath(destination);
            else
                qCWarning(lcModel) << "could not copy" << source->filePath() << "into the copied project";
        }
        return piece;
    };
    QHash<QVSource*, QVSourcePtr> copies;
    for (const SourceList* list : {&m_assetClips, &m_annotations, &m_filterSources}) {
        for (const QVSourcePtr& source : *list) {
            QVSourcePtr piece = copyFor(source, isCopySourcePath);
            copied->adopt(piece);
            copied->appendToListOfKind(piece);
            copies.insert(source.get(), piece);
        }
    }
    for (const QVSourcePtr& source : m_sourceLibrary)
        copied->m_sourceLibrary << copyFor(source, false);
    for (const QVTrackItemPtr& track : m_tracks) {
        auto piece = std::make_shared<QVTrackItem>(track->trackItemInfo());
        piece->setProject(copied);
        copied->m_tracks << piece;
    }
    for (const QVTrackItemPtr& track : copied->m_tracks)
        track->resetSources();

    // The link groups name the copies.
    auto link = std::make_shared<QVSourceLink>();
    if (m_sourceLink) {
        QList<QVSourceGroupPtr> groups;
        for (const QVSourceGroupPtr& group : m_sourceLink->linkArray()) {
            auto piece = std::make_shared<QVSourceGroup>();
            QVSourceGroup::SourceList members;
            for (const QVSourcePtr& member : group->allSources()) {
                if (const QVSourcePtr copy = copies.value(member.get()))
                    members << copy;
            }
            piece->setAllSources(members);
            groups << piece;
        }
        link->setLinkArray(groups);
    }
    copied->setSourceLink(link);
    copied->m_sourceLink->updateSourceLink();

    const QString cover = QDir(m_projectPath).filePath(coverImageName());
    if (QFileInfo::exists(cover))
        QFile::copy(cover, QDir(copied->m_projectPath).filePath(copied->coverImageName()));
    copied->resetDuration();
    if (!copied->saveProjectInfo(error))
        return nullptr;
    return copied;
}

// --- Saving ---

bool QVProject::save()
{
    return saveProjectInfo();
}

void QVProject::save(bool queued)
{
    if (!queued) {
        saveProjectInfo();
        return;
    }
    // An edit of many steps queues a save for each, and each writes every
    // source's file to the disk: the one waiting covers them all.
    if (m_isSaveQueued)
        return;
    m_isSaveQueued = true;
    std::weak_ptr<QVProject> weak = weak_from_this();
    platform::Dispatch::main()->async([weak] {
        if (const auto project = weak.lock()) {
            project->m_isSaveQueued = false;
            project->saveProjectInfo();
        }
    });
}

bool QVProject::saveProjectInfo(platform::Error* error)
{
    if (m_projectPath.isEmpty()) {
        platform::setError(
            error, platform::Error::make(kErrorDomain, 2, QStringLiteral("the project has no folder")));
        return false;
    }
    if (!QDir().mkpath(m_projectPath))
        return fail(error, 3, QStringLiteral("cannot make the project folder %1").arg(m_projectPath));
    m_modifyTime = nowInSeconds();
    m_modifyVersion = nowInSeconds();

    bool parametersWritten = true;
    const QVariantMap info = recordInfo();
    for (const SourceList* list : {&m_assetClips, &m_annotations, &m_sourceLibrary}) {
        for (const QVSourcePtr& source : *list)
            parametersWritten = source->saveParameter() && parametersWritten;
    }
    platform::Error writeError;
    if (!platform::PropertyList::write(info, QDir(m_projectPath).filePath(kDataFileName),
                                       platform::PropertyList::Format::Xml, &writeError))
        return fail(error, 4,
                    QStringLiteral("cannot write the project record in %1: %2")
                        .arg(m_projectPath, writeError.message()));
    if (!parametersWritten)
        return fail(error, 5, QStringLiteral("cannot write every parameter file in %1").arg(m_projectPath));
    return true;
}

QVariantMap QVProject::recordInfo()
{
    QVariantMap info;
    info.insert(kProjectIdKey, m_projectID);
    if (!m_projectName.isNull())
        info.insert(kProjectNameKey, m_projectName);
    info.insert(kCoverImageNameKey, coverImageName());
    info.insert(kFpsKey, m_fps);
    info.insert(kScaleKey, double(m_viewState.scale));
    if (m_backgroundColor.isValid())
        info.insert(kBackgroundColorKey, PVGeneral::hexStringWithAlphaColor(m_backgroundColor));
    info.insert(kDurationKey, m_duration);
    const auto entriesOf = [this](const SourceList& list) {
        QVariantList entries;
        for (const QVSourcePtr& source : list) {
            ensureUniqueParameterFileName(source);
            entries << source->sourceInfo();
        }
        return entries;
    };
    info.insert(kAssetsKey, entriesOf(m_assetClips));
    info.insert(kAnnotationsKey, entriesOf(m_annotations));
    QVariantList filters;
    for (const QVSourcePtr& filter : m_filterSources)
        filters << filter->filterParameterInfo();
    info.insert(kFiltersKey, filters);
    info.insert(kSourceLibraryKey, entriesOf(m_sourceLibrary));
    QVariantList tracks;
    for (const QVTrackItemPtr& track : m_tracks)
        tracks << track->trackItemInfo();
    info.insert(kTracksKey, tracks);
    if (!m_brush.isEmpty())
        info.insert(kBrushKey, m_brush);
    if (m_aspectRatio)
        info.insert(kAspectRatioKey, m_aspectRatio->aspectRatioInfo());
    if (m_sourceLink)
        info.insert(kSourceLinkKey, m_sourceLink->sourceLinkInfo());
    info.insert(kCreateTimeKey, qlonglong(m_createTime));
    info.insert(kModifyTimeKey, qlonglong(m_modifyTime));
    info.insert(kModifyVersionKey, qlonglong(m_modifyVersion));
    if (m_subtitle)
        info.insert(kSubtitleKey, m_subtitle->info());
    return info;
}

// --- Fields ---

void QVProject::setVolume(float volume)
{
    m_volume = volume;
    for (const QVSourcePtr& clip : m_assetClips) {
        // Only items already made: a clip of another kind given one by hand
        // answers none here.
        if (!clip->hasPlayerItem())
            continue;
        const SourcePlayerItemPtr item = clip->playerItem();
        if (!item)
            continue;
        item->setVolume(float(KeyValuesModel::fetchKeyValue(clip, 6, m_viewState.currentTime) * volume));
    }
}

bool QVProject::setProjectName(const QString& name, platform::Error* error)
{
    if (m_projectName.isEmpty() || m_projectName == name || m_projectPath.isEmpty()) {
        m_projectName = name;
        return true;
    }
    if (!isPlainFileName(name))
        return fail(error, 6, QStringLiteral("refusing the project name %1").arg(name));
    const QString oldFolder = QDir::cleanPath(m_projectPath);
    const QString newFolder = QFileInfo(oldFolder).dir().filePath(name);
    if (QFileInfo::exists(newFolder))
        return fail(error, 7, QStringLiteral("a project named %1 exists already").arg(name));
    if (!QDir().rename(oldFolder, newFolder))
        return fail(error, 8, QStringLiteral("cannot rename %1 to %2").arg(oldFolder, newFolder));

    // Media kept inside the folder moved with it.
    for (const SourceList* list : {&m_assetClips, &m_annotations, &m_filterSources, &m_sourceLibrary}) {
        for (const QVSourcePtr& source : *list) {
            if (isInside(source->filePath(), oldFolder))
                source->setFilePath(newFolder + source->filePath().mid(oldFolder.size()));
            if (!source->projectPath().isEmpty())
                source->setProjectPath(newFolder);
        }
    }
    m_projectPath = newFolder;
    m_projectName = name;
    return saveProjectInfo(error);
}

std::int64_t QVProject::modifyTime()
{
    if (m_modifyTime == 0)
        m_modifyTime = nowInSeconds();
    return m_modifyTime;
}

QSizeF QVProject::videoSize() const
{
    return m_aspectRatio ? m_aspectRatio->videoSize() : QSizeF(0, 0);
}

void QVProject::setVideoSize(double width, double height)
{
    if (!m_aspectRatio)
        m_aspectRatio = std::make_shared<QVAspectRatio>();
    m_aspectRatio->setIsCustomVideoSize(true);
    m_aspectRatio->setCustomVideoSize(QSizeF(width, height));
}

QVProject::SourceList QVProject::allSources() const
{
    return m_assetClips + m_annotations + m_filterSources;
}

void QVProject::setFps(double fps)
{
    const double old = std::exchange(m_fps, fps);
    didChangeValueForKey(kFpsKey, old, fps);
}

void QVProject::setSubtitle(std::shared_ptr<QVProjectSubtitle> subtitle)
{
    const auto old = std::exchange(m_subtitle, std::move(subtitle));
    didChangeValueForKey(kSubtitleKey, QVariant::fromValue(old), QVariant::fromValue(m_subtitle));
}

void QVProject::setProjectEditAnnotationType(std::int64_t type)
{
    const std::int64_t old = std::exchange(m_projectEditAnnotationType, type);
    didChangeValueForKey(kProjectEditAnnotationTypeKey, qlonglong(old), qlonglong(type));
}

void QVProject::setBackgroundColor(const QColor& color)
{
    const QColor old = std::exchange(m_backgroundColor, color);
    for (const QVTrackItemPtr& track : m_tracks) {
        if (track->trackType() != 1)
            continue;
        for (const QVSourcePtr& source : fetchSourcesAtTrackIndex(track->trackIndex())) {
            if (!source->isClipSource())
                continue;
            const auto& background = source->parameter()->renderParameter()->backgroundFilter();
            if (!(source->canUseBackBlur() && background->blurRadius() > 0))
                background->setBlurRadius(0);
        }
    }
    didChangeValueForKey(kBackgroundColorKey, old, color);
}

void QVProject::setBlurRadius(double radius)
{
    m_blurRadius = radius;
    if (radius == 0)
        return;
    const auto track = std::find_if(m_tracks.cbegin(), m_tracks.cend(),
                                    [](const QVTrackItemPtr& t) { return t->trackType() == 1; });
    if (track == m_tracks.cend())
        return;
    for (const QVSourcePtr& source : fetchSourcesAtTrackIndex((*track)->trackIndex())) {
        if (source->isClipSource())
            source->parameter()->renderParameter()->backgroundFilter()->setBlurRadius(radius);
    }
}

void QVProject::setSourceLink(QVSourceLinkPtr link)
{
    m_sourceLink = std::move(link);
    if (m_sourceLink)
        m_sourceLink->setProject(weak_from_this().lock());
}

void QVProject::setCurrentSource(const QVSourcePtr& source)
{
    const QVSourcePtr old = m_currentSource;
    if (old)
        old->setSelected(false);
    m_currentSource = source;
    if (m_currentSource)
        m_currentSource->setSelected(true);
    didChangeValueForKey(kCurrentSourceKey, QVariant::fromValue(old), QVariant::fromValue(source));
}

QString QVProject::coverImageName()
{
    if (m_coverImageName.isEmpty())
        m_coverImageName = randomProjectID() + QStringLiteral(".png");
    return m_coverImageName;
}

QImage QVProject::coverImage()
{
    const QString path = QDir(m_projectPath).filePath(coverImageName());
    if (!m_assetClips.isEmpty() && !m_assetClips.first()->filePath().isEmpty())
        return m_projectPath.isEmpty() ? QImage() : QImage(path);
    if (!m_projectPath.isEmpty())
        removeFileWithPath(path);
    return {};
}

QString QVProject::randomProjectID()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")) +
           QString::number(QRandomGenerator::global()->bounded(1000000));
}

// --- Duration and media ---

void QVProject::resetDuration()
{
    SourceList sources = allSources();
    if (sources.isEmpty()) {
        m_duration = 0;
        return;
    }
    std::stable_sort(sources.begin(), sources.end(),
                     [](const QVSourcePtr& a, const QVSourcePtr& b) { return a->endTime() < b->endTime(); });
    m_duration = sources.last()->endTime();
}

void QVProject::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                       const QVariantMap& change, void* context)
{
    Q_UNUSED(object)
    Q_UNUSED(change)
    Q_UNUSED(context)
    if (keyPath == QVSource::kStartTimeKey || keyPath == QVSource::kDurationKey)
        resetDuration();
}

std::int32_t QVProject::mediaTypeWithAssetClips()
{
    bool audio = false;
    bool video = false;
    for (const QVSourcePtr& clip : m_assetClips) {
        if (audio && video)
            break;
        if (clip->sourceType() == QVSource::AudioSource) {
            m_tmpAudioSource = clip;
            audio = true;
        } else if (clip->sourceType() == QVSource::VideoSource) {
            m_tmpVideoSource = clip;
            video = true;
        }
    }
    m_mediaType = video ? VideoMedia : (audio ? AudioMedia : NoMedia);
    return m_mediaType;
}

void QVProject::updateProjectData(bool force)
{
    for (const SourceList* list : {&m_assetClips, &m_annotations}) {
        for (const QVSourcePtr& source : *list) {
            if (force || !source->hasPlayerItem())
                source->fetchSourceData();
        }
    }
}

// --- Cover image ---

void QVProject::refreshCoverImage(ImageHandler handler)
{
    coverImageName();
    const auto reply = [handler](const QImage& image) {
        if (handler)
            handler(image);
    };
    if (m_assetClips.isEmpty()) {
        saveCoverImage({});
        reply({});
        return;
    }
    const QVSourcePtr first = m_assetClips.first();
    first->fetchSourceData();
    if (const auto image = std::dynamic_pointer_cast<QVImageSource>(first)) {
        const QImage cover = image->thumbnailImage();
        saveCoverImage(cover);
        reply(cover);
        return;
    }
    const auto video = std::dynamic_pointer_cast<QVVideoSource>(first);
    if (!video) {
        saveCoverImage({});
        reply({});
        return;
    }
    std::weak_ptr<QVProject> weak = weak_from_this();
    video->fetchVideoThumbnailComplete([weak, reply](const QImage& image) {
        if (const auto project = weak.lock())
            project->saveCoverImage(image);
        reply(image);
    });
}

bool QVProject::saveCoverImage(const QImage& image)
{
    if (m_projectPath.isEmpty())
        return false;
    const QDir folder(m_projectPath);
    const QString path = folder.filePath(coverImageName());
    removeFileWithPath(folder.filePath(kCoverThumbnailName));
    if (image.isNull()) {
        removeFileWithPath(path);
        return true;
    }
    // The old cover stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "TIFF") || !file.commit()) {
        qCWarning(lcModel) << "could not write the cover image" << path;
        return false;
    }
    return true;
}

// --- Subtitle ---

void QVProject::addSubtitlesFormFilePath(const QString& path, float startTime,
                                         const std::optional<QFont>& font,
                                         const std::optional<QFont>& subFont, const QColor& color,
                                         float alpha, std::int64_t layerIndex)
{
    Q_UNUSED(startTime)
    Q_UNUSED(subFont)
    Q_UNUSED(layerIndex)
    auto subtitle = std::make_shared<QVProjectSubtitle>();
    subtitle->setFilePath(path);
    subtitle->setFont(font);
    subtitle->setColor(color);
    subtitle->setAlpha(alpha);
    subtitle->setAlignmentType(QVProjectSubtitle::Bottom);
    m_subtitle = subtitle;
}

// --- Library and transitions ---

bool QVProject::addSourceToLibrary(const QVSourcePtr& source)
{
    if (!source)
        return false;
    QVSourcePtr copy = source->copy();
    copy->setProjectPath(m_projectPath);
    ensureUniqueParameterFileName(copy);
    m_sourceLibrary << copy;
    save(true);
    return true;
}

bool QVProject::removeSourceAtLibrary(const QVSourcePtr& source)
{
    if (m_sourceLibrary.removeAll(source) == 0)
        return false;
    removeFileWithSource(source);
    save(true);
    return true;
}

QVSourcePtr QVProject::clipNeighbour(const QVSourcePtr& source, int step) const
{
    const SourceList clips = fetchClipSourcesAtTrackIndex(source->trackIndex());
    const qsizetype position = clips.indexOf(source);
    if (position < 0)
        return nullptr;
    const qsizetype neighbour = position + step;
    return neighbour >= 0 && neighbour < clips.size() ? clips[neighbour] : nullptr;
}

bool QVProject::addTransitionWithType(std::int32_t type, float duration, const TransitionOptions& options,
                                      const QVSourcePtr& source)
{
    auto transition = std::make_shared<QVTransition>();
    transition->setTransitionType(type);
    transition->setDuration(duration);
    transition->setSourceLocationType(
        options.isBetweenTwoSources
            ? (options.isHead ? QVTransition::HeadOfShared : QVTransition::TailOfShared)
            : QVTransition::OwnEdge);
    return addTransition(transition, options.isHead, source, duration);
}

bool QVProject::addTransition(const QVTransitionPtr& transition, bool isHead, const QVSourcePtr& source)
{
    return transition && addTransition(transition, isHead, source, float(transition->duration()));
}

bool QVProject::addTransition(const QVTransitionPtr& transition, bool isHead, const QVSourcePtr& source,
                              float duration)
{
    if (!holds(source) || !transition)
        return false;
    const auto partner = [&](std::int64_t location) {
        auto half = std::make_shared<QVTransition>();
        half->setTransitionType(transition->transitionType());
        half->setDuration(duration);
        half->setSourceLocationType(location);
        return half;
    };
    if (isHead) {
        source->setHeadTransition(transition);
        if (transition->sourceLocationType() == QVTransition::HeadOfShared) {
            if (const QVSourcePtr previous = clipNeighbour(source, -1))
                previous->setTailTransition(partner(QVTransition::TailOfShared));
        }
    } else {
        source->setTailTransition(transition);
        if (transition->sourceLocationType() == QVTransition::TailOfShared) {
            if (const QVSourcePtr next = clipNeighbour(source, 1))
                next->setHeadTransition(partner(QVTransition::HeadOfShared));
        }
    }
    save(true);
    return true;
}

bool QVProject::deleteTransitionIsHead(bool isHead, const QVSourcePtr& source)
{
    if (!holds(source))
        return false;
    if (isHead) {
        if (source->headTransition() &&
            source->headTransition()->sourceLocationType() == QVTransition::HeadOfShared) {
            if (const QVSourcePtr previous = clipNeighbour(source, -1))
                previous->setTailTransition(nullptr);
        }
        source->setHeadTransition(nullptr);
    } else {
        if (source->tailTransition() &&
            source->tailTransition()->sourceLocationType() == QVTransition::TailOfShared) {
            if (const QVSourcePtr next = clipNeighbour(source, 1))
                next->setHeadTransition(nullptr);
        }
        source->setTailTransition(nullptr);
    }
    save(true);
    return true;
}

// --- Files ---

void QVProject::removeFileWithSource(const QVSourcePtr& source)
{
    if (!source || m_projectPath.isEmpty() || !isPlainFileName(source->parameterFileName()))
        return;
    const QString path =
        QDir(m_projectPath).filePath(source->parameterFileName() + QVSource::kParameterFileSuffix);
    if (QFileInfo::exists(path))
        removeFileWithPath(path);
}

bool QVProject::removeFileWithPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool QVProject::isExistsAtPath(const QString& path)
{
    return QFileInfo::exists(path);
}

bool QVProject::isSameFilePathWithSource(const QVSourcePtr& source) const
{
    const SourceList& list = source->isClipSource() ? m_assetClips : m_annotations;
    return std::any_of(list.cbegin(), list.cend(), [&](const QVSourcePtr& other) {
        return other != source && other->filePath() == source->filePath();
    });
}

QVSourcePtr QVProject::isSameAssetFileNameWithName(const QString& name) const
{
    for (const QVSourcePtr& clip : m_assetClips) {
        if (clip->assetName() == name)
            return clip;
    }
    return nullptr;
}

// --- Tracks ---

QVTrackItemPtr QVProject::trackAtIndex(std::int64_t index) const
{
    return index >= 0 && index < m_tracks.size() ? m_tracks[index] : nullptr;
}

QVTrackItemPtr QVProject::addTrack()
{
    return addTrackAtIndex(m_tracks.size());
}

QVTrackItemPtr QVProject::addTrackWithType(std::int64_t type)
{
    return addTrackAtIndex(m_tracks.size(), type);
}

QVTrackItemPtr QVProject::addTrackAtIndex(std::int64_t index)
{
    return addTrackAtIndex(index, 1);
}

QVTrackItemPtr QVProject::addTrackAtIndex(std::int64_t index, std::int64_t trackType)
{
    index = std::clamp<std::int64_t>(index, 0, m_tracks.size());
    for (const QVTrackItemPtr& track : m_tracks) {
        if (track->trackIndex() >= index)
            track->setTrackIndex(track->trackIndex() + 1);
    }
    for (const QVSourcePtr& source : allSources()) {
        if (source->trackIndex() >= index)
            source->setTrackIndex(source->trackIndex() + 1);
    }
    auto track = std::make_shared<QVTrackItem>();
    track->setTrackIndex(index);
    track->setTrackType(trackType);
    insertTrack(track);
    return track;
}

void QVProject::insertTrack(const QVTrackItemPtr& track)
{
    track->setProject(shared_from_this());
    const qsizetype row = std::clamp<qsizetype>(track->trackIndex(), 0, m_tracks.size());
    // A track's number is its row.
    track->setTrackIndex(row);
    m_tracks.insert(row, track);
    track->resetSources();
    save(true);
}

bool QVProject::addTrackWithItem(const QVTrackItemPtr& track)
{
    if (!track || m_tracks.contains(track))
        return false;
    for (const QVTrackItemPtr& existing : m_tracks)
        existing->resetSources();
    for (qsizetype i = std::max<qsizetype>(track->trackIndex(), 0); i < m_tracks.size(); ++i) {
        m_tracks[i]->setTrackIndex(m_tracks[i]->trackIndex() + 1);
        for (const QVSourcePtr& source : m_tracks[i]->sources())
            source->setTrackIndex(m_tracks[i]->trackIndex());
    }
    insertTrack(track);
    return true;
}

bool QVProject::addTracks(const QList<QVTrackItemPtr>& tracks)
{
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (!tracks[i] || m_tracks.contains(tracks[i]) || tracks.indexOf(tracks[i]) != i)
            return false;
    }
    // Every track gathers its sources under its old number first, so that
    // the renumbering below carries them along.
    for (const QVTrackItemPtr& track : m_tracks)
        track->resetSources();
    for (const QVTrackItemPtr& track : tracks) {
        track->setProject(shared_from_this());
        m_tracks.insert(std::clamp<qsizetype>(track->trackIndex(), 0, m_tracks.size()), track);
        track->setSources({});
    }
    renumberGatheredTracks();
    save(true);
    return true;
}

void QVProject::renumberTracks()
{
    // Every track gathers its sources under its old number first, so that no
    // track picks up another's sources half-way through.
    for (const QVTrackItemPtr& track : m_tracks)
        track->resetSources();
    renumberGatheredTracks();
}

void QVProject::renumberGatheredTracks()
{
    for (qsizetype i = 0; i < m_tracks.size(); ++i) {
        m_tracks[i]->setTrackIndex(i);
        for (const QVSourcePtr& source : m_tracks[i]->sources())
            source->setTrackIndex(i);
    }
    for (const QVTrackItemPtr& track : m_tracks)
        track->resetSources();
}

ProjectEdit QVProject::removeTrackAtIndex(std::int64_t index)
{
    const QVTrackItemPtr track = trackAtIndex(index);
    if (!track)
        return {};
    return removeTracks({track});
}

ProjectEdit QVProject::removeTracks(const QList<QVTrackItemPtr>& tracksToRemove)
{
    // A copy: the caller may pass the project's own list.
    const QList<QVTrackItemPtr> tracks = tracksToRemove;
    if (!std::all_of(tracks.cbegin(), tracks.cend(),
                     [this](const QVTrackItemPtr& t) { return m_tracks.contains(t); }))
        return {};
    ProjectEdit edit;
    edit.isApplied = true;
    for (const QVTrackItemPtr& track : tracks) {
        track->resetSources();
        const SourceList onTrack = track->sources();
        edit.append(removeSources(onTrack, kSourceMoveHandleType));
        if (m_currentSource && m_currentSource->trackIndex() == track->trackIndex())
            setCurrentSource(nullptr);
    }
    for (const QVTrackItemPtr& track : tracks)
        m_tracks.removeAll(track);
    renumberTracks();
    resetDuration();
    save(true);
    return edit;
}

bool QVProject::exchangeTrackIndex(std::int64_t from, std::int64_t to)
{
    if (!trackAtIndex(from) || !trackAtIndex(to))
        return false;
    for (const QVTrackItemPtr& track : m_tracks)
        track->resetSources();
    m_tracks.move(from, to);
    renumberGatheredTracks();
    return true;
}

// --- Queries ---

QVProject::SourceList QVProject::fetchSourcesAtTrackIndex(std::int64_t index) const
{
    SourceList found;
    for (const SourceList* list : {&m_assetClips, &m_filterSources, &m_annotations}) {
        for (const QVSourcePtr& source : *list) {
            if (source->trackIndex() == index)
                found << source;
        }
    }
    sortByStartTime(found);
    return found;
}

QVProject::SourceList QVProject::fetchClipSourcesAtTrackIndex(std::int64_t index) const
{
    SourceList found;
    for (const QVSourcePtr& clip : m_assetClips) {
        if (clip->trackIndex() == index)
            found << clip;
    }
    sortByStartTime(found);
    for (qsizetype i = 0; i < found.size(); ++i)
        found[i]->container()->setIndex(i);
    return found;
}

qsizetype QVProject::fetchSourceIndex(const QVSourcePtr& source, std::int64_t trackIndex) const
{
    const SourceList list = fetchSourcesAtTrackIndex(trackIndex);
    const qsizetype position = list.indexOf(source);
    return position < 0 ? list.size() : position;
}

QVProject::SourceList QVProject::fetchAnnotationsAtTime(double time)
{
    SourceList shown;
    for (const QVSourcePtr& overlay : m_annotations) {
        if (overlay->startTime() <= time && overlay->endTime() >= time) {
            const std::int32_t kind = overlay->sourceType();
            const std::int32_t sub = overlay->subType();
            const bool hidden = (kind == QVSource::TextSource && m_previewLayerConfig.isTextInvisible) ||
                                (kind == QVSource::ImageSource && sub == QVSource::StickerSubType &&
                                 m_previewLayerConfig.isStickerInvisible) ||
                                (kind == QVSource::AudioSource && sub == QVSource::MusicSubType &&
                                 m_previewLayerConfig.isMusicInvisible) ||
                                (kind == QVSource::AudioSource && sub == QVSource::VoiceSubType &&
                                 m_previewLayerConfig.isRecordInvisible);
            if (!hidden)
                shown << overlay;
        } else {
            overlay->setPlayerItem(nullptr);
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [](const QVSourcePtr& a, const QVSourcePtr& b) {
        return a->annotaionLayerIndex() > b->annotaionLayerIndex();
    });
    return shown;
}

// --- Edits ---

void QVProject::adopt(const QVSourcePtr& source)
{
    source->setProject(shared_from_this());
}

bool QVProject::holds(const QVSourcePtr& source) const
{
    const SourceList* lists[] = {&m_assetClips, &m_annotations, &m_filterSources};
    return source && std::any_of(std::begin(lists), std::end(lists),
                                 [&](const SourceList* list) { return list->contains(source); });
}

bool QVProject::canTakeIn(const QVSourcePtr& source) const
{
    if (!source || holds(source))
        return false;
    const auto owner = source->project();
    return !owner || owner.get() == this;
}

QStringList QVProject::checkConsistency() const
{
    QStringList faults;
    const auto nameOf = [](const QVSourcePtr& source) {
        return QStringLiteral("source %1 (\"%2\")").arg(source->parameterFileName(), source->assetName());
    };
    for (qsizetype row = 0; row < m_tracks.size(); ++row) {
        const QVTrackItemPtr& track = m_tracks[row];
        if (track->trackIndex() != row)
            faults << QStringLiteral("track in row %1 is numbered %2").arg(row).arg(track->trackIndex());
        if (track->project().get() != this)
            faults << QStringLiteral("track in row %1 belongs to another project").arg(row);
    }
    QHash<QVSource*, int> seen;
    for (const SourceList* list : {&m_assetClips, &m_annotations, &m_filterSources}) {
        for (const QVSourcePtr& source : *list)
            ++seen[source.get()];
    }
    for (const SourceList* list : {&m_assetClips, &m_annotations, &m_filterSources}) {
        for (const QVSourcePtr& source : *list) {
            if (seen.value(source.get()) > 1)
                faults << nameOf(source) + QStringLiteral(" is held %1 times").arg(seen.value(source.get()));
            if (source->project().get() != this)
                faults << nameOf(source) + QStringLiteral(" belongs to another project");
            const QVTrackItemPtr track = trackAtIndex(source->trackIndex());
            if (!track && list != &m_annotations)
                faults << nameOf(source) + QStringLiteral(" lies on track %1, which does not exist")
                                               .arg(source->trackIndex());
            if (track && !track->sources().contains(source))
                faults << nameOf(source) +
                              QStringLiteral(" is missing from track %1").arg(source->trackIndex());
        }
    }
    for (const QVTrackItemPtr& track : m_tracks) {
        for (const QVSourcePtr& source : track->sources()) {
            if (!holds(source) || source->trackIndex() != track->trackIndex())
                faults << QStringLiteral("track %1 lists ").arg(track->trackIndex()) + nameOf(source) +
                              QStringLiteral(", which does not lie on it");
        }
    }
    for (const QVSourcePtr& entry : m_sourceLibrary) {
        if (seen.contains(entry.get()))
            faults << QStringLiteral("library entry ") + nameOf(entry) +
                          QStringLiteral(" is on the timeline");
        const auto owner = entry->project();
        if (owner && owner.get() != this)
            faults << QStringLiteral("library entry ") + nameOf(entry) +
                          QStringLiteral(" belongs to another project");
    }
    return faults;
}

QVProject::TimelineList QVProject::listKindOf(const QVSourcePtr& source)
{
    if (source->isClipSource())
        return TimelineList::AssetClips;
    if (source->sourceType() == QVSource::FilterSource)
        return TimelineList::FilterSources;
    return TimelineList::Annotations;
}

QVProject::SourceList& QVProject::timelineList(TimelineList list)
{
    switch (list) {
    case TimelineList::AssetClips:
        return m_assetClips;
    case TimelineList::FilterSources:
        return m_filterSources;
    case TimelineList::Annotations:
        break;
    }
    return m_annotations;
}

QVProject::SourceList& QVProject::listOfKind(const QVSourcePtr& source)
{
    return timelineList(listKindOf(source));
}

void QVProject::appendToListOfKind(const QVSourcePtr& source)
{
    listOfKind(source) << source;
}

QVProject::SourceList* QVProject::listHolding(const QVSourcePtr& source)
{
    for (SourceList* list : {&m_assetClips, &m_annotations, &m_filterSources}) {
        if (list->contains(source))
            return list;
    }
    return nullptr;
}

void QVProject::takeFromItsList(const QVSourcePtr& source)
{
    if (SourceList* list = listHolding(source))
        list->removeAll(source);
}

void QVProject::ensureUniqueParameterFileName(const QVSourcePtr& source)
{
    QSet<QString> taken;
    for (const SourceList* list : {&m_assetClips, &m_annotations, &m_sourceLibrary}) {
        for (const QVSourcePtr& other : *list) {
            if (other != source)
                taken.insert(other->parameterFileName());
        }
    }
    QString name = source->parameterFileName();
    if (isPlainFileName(name) && !taken.contains(name))
        return;
    do {
        name = fileName(m_projectPath, QVSource::kParameterFileSuffix);
    } while (taken.contains(name));
    // The source keeps the settings it has; they are written under the new
    // name at the next save.
    source->parameter();
    source->setParameterFileName(name);
}

ProjectEdit QVProject::addSource(const QVSourcePtr& source, double startTime, std::int64_t index,
                                 HandleType handleType)
{
    if (!canTakeIn(source))
        return {};
    index = std::max<std::int64_t>(index, 0);
    const bool isOverlay = listKindOf(source) == TimelineList::Annotations;
    if (!isOverlay && !trackAtIndex(index))
        return {};
    return takeIn(source, startTime, handleType, [&] {
        if (!isOverlay) {
            source->setTrackIndex(index);
            appendToListOfKind(source);
        } else {
            const qsizetype position = std::min<qsizetype>(index, m_annotations.size());
            m_annotations.insert(position, source);
            source->container()->setIndex(position);
        }
    });
}

ProjectEdit QVProject::addSourceOnTrack(const QVSourcePtr& source, double startTime, std::int64_t trackIndex,
                                        HandleType handleType)
{
    if (!canTakeIn(source) || m_tracks.isEmpty())
        return {};
    return takeIn(source, startTime, handleType, [&] {
        source->setTrackIndex(std::clamp<std::int64_t>(trackIndex, 0, m_tracks.size() - 1));
        appendToListOfKind(source);
    });
}

ProjectEdit QVProject::takeIn(const QVSourcePtr& source, double startTime, HandleType handleType,
                              const std::function<void()>& insert)
{
    SourceChangeModel record = SourceChangeModel::before(source);
    if (source->duration() == 0)
        source->setDuration(4.0);
    source->setStartTime(startTime);
    adopt(source);
    ensureUniqueParameterFileName(source);
    insert();
    ProjectEdit edit = TimelinePlacement(*this).place(source, {}, handleType);
    updateSourceOrder(source);
    if (m_sourceLink)
        m_sourceLink->updateSourceLink();
    addSourceToLibrary(source);
    resetDuration();
    save(true);
    record.finish();
    edit.added.prepend(record);
    return edit;
}

bool QVProject::appendSource(const QVSourcePtr& source)
{
    return source && appendSource(source, listKindOf(source));
}

bool QVProject::appendSource(const QVSourcePtr& source, TimelineList list)
{
    if (!canTakeIn(source))
        return false;
    if (list != TimelineList::Annotations && !trackAtIndex(source->trackIndex()))
        return false;
    adopt(source);
    ensureUniqueParameterFileName(source);
    timelineList(list) << source;
    if (const QVTrackItemPtr track = trackAtIndex(source->trackIndex()))
        track->resetSources();
    return true;
}

ProjectEdit QVProject::replaceSource(const QVSourcePtr& source, const QVSourcePtr& replacement,
                                     HandleType handleType)
{
    if (!holds(source) || !canTakeIn(replacement))
        return {};
    SourceList& list = *listHolding(source);
    const qsizetype position = list.indexOf(source);
    SourceChangeModel record = SourceChangeModel::before(replacement);
    adopt(replacement);
    ensureUniqueParameterFileName(replacement);
    replacement->setTrackIndex(source->trackIndex());
    replacement->container()->setIndex(source->container()->index());
    replacement->setStartTime(source->startTime());
    // A video never lasts longer than the clip it replaces.
    if (!(replacement->sourceType() == QVSource::VideoSource &&
          replacement->duration() <= source->duration()))
        replacement->setDuration(source->duration());
    removeFileWithSource(source);
    list[position] = replacement;
    source->setProject(nullptr);
    ProjectEdit edit;
    edit.isApplied = true;
    edit.removed << SourceChangeModel::asItIs(source);
    const bool isOverlay = listKindOf(source) == TimelineList::Annotations;
    ProjectEdit placed;
    if (!isOverlay)
        placed = TimelinePlacement(*this).place(replacement, {}, handleType);
    else if (const QVTrackItemPtr track = trackAtIndex(replacement->trackIndex()))
        track->resetSources();
    resetDuration();
    addSourceToLibrary(replacement);
    save(true);
    record.finish();
    edit.added << record;
    edit.append(placed);
    return edit;
}

ProjectEdit QVProject::moveSource(const QVSourcePtr& source, double startTime, std::int64_t index,
                                  std::int64_t toIndex, HandleType handleType)
{
    if (!holds(source))
        return {};
    const bool isOverlay = listKindOf(source) == TimelineList::Annotations;
    if (!isOverlay && !trackAtIndex(toIndex))
        return {};
    ProjectEdit edit;
    edit.isApplied = true;
    SourceChangeModel record = SourceChangeModel::before(source);
    ProjectEdit placed;
    if (!isOverlay) {
        source->setStartTime(startTime);
        source->setTrackIndex(toIndex);
        if (const QVTrackItemPtr from = trackAtIndex(index))
            from->resetSources();
        if (const QVTrackItemPtr from = trackAtIndex(record.originalTrackIndex))
            from->resetSources();
        placed = TimelinePlacement(*this).place(source, {}, handleType);
    } else {
        source->setStartTime(startTime);
        m_annotations.removeAll(source);
        m_annotations.insert(std::clamp<qsizetype>(toIndex, 0, m_annotations.size()), source);
        updateSourceOrder(source);
    }
    save(true);
    record.finish();
    edit.changed << record;
    edit.append(placed);
    return edit;
}

ProjectEdit QVProject::moveSource(const QVSourcePtr& source, double startTime, std::int64_t trackIndex,
                                  std::int64_t toTrackIndex, const MoveSourceOptions& options)
{
    SourceList moving = options.companions;
    if (!moving.contains(source))
        moving << source;
    const std::int64_t trackOffset = toTrackIndex - trackIndex;
    for (const QVSourcePtr& item : moving) {
        if (!holds(item))
            return {};
        const bool isOverlay = listKindOf(item) == TimelineList::Annotations;
        if (!isOverlay && !trackAtIndex(item->trackIndex() + trackOffset))
            return {};
    }
    ProjectEdit edit;
    edit.isApplied = true;
    const double timeOffset = startTime - source->startTime();
    for (const QVSourcePtr& item : moving) {
        SourceChangeModel record = SourceChangeModel::before(item);
        item->setTrackIndex(record.originalTrackIndex + trackOffset);
        // The source lands exactly on the start asked for; its companions
        // keep their distance from it.
        item->setStartTime(item == source ? startTime : record.originalStartTime + timeOffset);
        edit.append(TimelinePlacement(*this).place(item, options.companions, options.handleType));
        if (item != source) {
            record.finish();
            edit.changed << record;
        }
        if (const QVTrackItemPtr old = trackAtIndex(record.originalTrackIndex))
            old->resetSources();
        if (const QVTrackItemPtr now = trackAtIndex(item->trackIndex()))
            now->resetSources();
        // The clips stay in time order, as every other edit leaves them.
        updateSourceOrder(item);
    }
    if (m_sourceLink)
        m_sourceLink->updateSourceLink();
    save(true);
    return edit;
}

ProjectEdit QVProject::cutSource(const QVSourcePtr& source, double time, HandleType handleType)
{
    // A cut at or beyond an end would leave a piece of no length (which the
    // project would then stretch to the default length).
    if (!holds(source) || !(time > 0) || !(time < source->duration()))
        return {};
    SourceChangeModel record = SourceChangeModel::before(source);
    QVSourcePtr piece = source->copy();
    piece->setStartTime(source->startTime() + time);
    piece->setDuration(source->duration() - time);
    piece->setTrackIndex(source->trackIndex());
    const std::int32_t kind = source->sourceType();
    if (kind == QVSource::VideoSource || kind == QVSource::AudioSource)
        piece->setTrimLocation(source->parameter()->speed() * time + piece->trimLocation());
    ProjectEdit edit = addSourceOnTrack(piece, piece->startTime(), piece->trackIndex(), handleType);
    source->setDuration(time);
    piece->parameter()->keyFramesParameter()->updateKeyframePointWithTime(time);
    save(true);
    record.finish();
    edit.changed.prepend(record);
    return edit;
}

ProjectEdit QVProject::removeSource(const QVSourcePtr& source, HandleType handleType)
{
    return removeSources({source}, handleType);
}

ProjectEdit QVProject::removeSources(const SourceList& sourcesToRemove, HandleType handleType)
{
    Q_UNUSED(handleType)
    // A copy: the caller may pass one of the project's own lists.
    const SourceList sources = sourcesToRemove;
    if (!std::all_of(sources.cbegin(), sources.cend(), [this](const QVSourcePtr& s) { return holds(s); }))
        return {};
    ProjectEdit edit;
    edit.isApplied = true;
    for (const QVSourcePtr& source : sources) {
        if (!holds(source))
            continue;
        edit.removed << SourceChangeModel::asItIs(source);
        removeFileWithSource(source);
        // An overlay taken out keeps its place among the overlays (which
        // orders them), for whoever puts it back.
        if (!source->isClipSource() && m_annotations.contains(source))
            source->container()->setIndex(m_annotations.indexOf(source));
        takeFromItsList(source);
        if (const QVTrackItemPtr track = trackAtIndex(source->trackIndex()))
            track->resetSources();
        updateSourceOrder(source);
    }
    if (m_sourceLink)
        m_sourceLink->updateSourceLink();
    resetDuration();
    save(true);
    return edit;
}

ProjectEdit QVProject::modifyClipSourceSpeed(double speed, const QVSourcePtr& source)
{
    if (!holds(source))
        return {};
    const double end = source->endTime();
    source->parameter()->keyFramesParameter()->speedArray().clear();
    source->parameter()->setSpeed(speed);
    const float offset = float(source->endTime() - double(float(end)));
    ProjectEdit edit;
    edit.isApplied = true;
    edit.changed = TimelinePlacement(*this).retime(source, offset);
    return edit;
}

ProjectEdit QVProject::modifyClipSourceSpeeds(const QVKeyFramesPointList& speeds, const QVSourcePtr& source)
{
    if (!holds(source))
        return {};
    const double end = source->endTime();
    source->parameter()->setSpeed(1.0);
    source->parameter()->keyFramesParameter()->setSpeedArray(QVKeyFramesParameter::deepCopyArray(speeds));
    const float offset = float(source->endTime() - double(float(end)));
    ProjectEdit edit;
    edit.isApplied = true;
    edit.changed = TimelinePlacement(*this).retime(source, offset);
    return edit;
}

void QVProject::updateSourceOrder(const QVSourcePtr& source)
{
    SourceList& list = listOfKind(source);
    const bool isFilter = source->sourceType() == QVSource::FilterSource;
    if (source->isClipSource() || isFilter)
        sortByStartTime(list);
    if (!source->isClipSource()) {
        for (qsizetype i = 0; i < list.size(); ++i)
            list[i]->container()->setIndex(i);
    }
}

// --- Placement ---

ProjectEdit QVProject::updateSourceWithStartTime(double startTime, const QVSourcePtr& source,
                                                 const SourceList& multiSources, HandleType handleType)
{
    Q_UNUSED(startTime)
    if (!holds(source))
        return {};
    return TimelinePlacement(*this).place(source, multiSources, handleType);
}

ProjectEdit QVProject::updateSourceWithStartTime(double startTime, const QVSourcePtr& source, float offset)
{
    Q_UNUSED(startTime)
    if (!holds(source))
        return {};
    ProjectEdit edit;
    edit.isApplied = true;
    edit.changed = TimelinePlacement(*this).retime(source, offset);
    return edit;
}

ProjectEdit QVProject::moveAfterSourceWithStartTime(double startTime, const QVSourcePtr& source)
{
    if (!holds(source))
        return {};
    return TimelinePlacement(*this).moveAfter(startTime, source);
}

} // namespace engine
