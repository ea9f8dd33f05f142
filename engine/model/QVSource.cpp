#include "engine/model/QVSource.h"

#include "engine/model/GeometryStrings.h"
#include "engine/model/ModelLog.h"
#include "engine/model/ProjectFileNames.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourceIdentity.h"
#include "engine/model/UniqueFileName.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StoredValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cmath>

namespace engine {

namespace {

bool containsExtension(const QStringList& list, const QString& extension)
{
    return !extension.isEmpty() && list.contains(extension, Qt::CaseInsensitive);
}

// The components of an absolute path ("/home/ann/Movies" gives "home",
// "ann", "Movies").
QStringList componentsOf(const QString& path)
{
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QVSource::QVSource() = default;

QVSource::~QVSource()
{
    if (const auto project = m_project.lock()) {
        qvRemoveObserver(project.get(), kStartTimeKey);
        qvRemoveObserver(project.get(), kDurationKey);
    }
}

// --- Making sources ---

std::shared_ptr<QVSource> QVSource::create()
{
    auto source = std::make_shared<QVSource>();
    source->init();
    return source;
}

std::shared_ptr<QVSource> QVSource::sourceWithFilePath(const QString& path, bool isFetchData)
{
    if (path.isEmpty())
        return create();
    const QString extension = QFileInfo(path).suffix();
    const QVConvertManager& catalogue = QVConvertManager::deafultManager();
    if (containsExtension(catalogue.supportVideoExtensions(), extension))
        return QVVideoSource::sourceWithFilePath(path, isFetchData);
    if (containsExtension(catalogue.supportAudioExtensions(), extension))
        return QVAudioSource::sourceWithFilePath(path, isFetchData);
    const QString mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    if (mime.contains(QLatin1String("image")))
        return QVImageSource::sourceWithFilePath(path);
    auto source = std::make_shared<QVSource>();
    source->initWithFilePath(path, isFetchData);
    return source;
}

std::shared_ptr<QVSource> QVSource::sourceWithInfo(const QVariantMap& info, const QString& projectPath,
                                                   bool isFetchData)
{
    std::shared_ptr<QVSource> source;
    switch (platform::storedInteger(info.value(kTypeKey))) {
    case VideoSource:
        source = std::make_shared<QVVideoSource>();
        break;
    case ImageSource:
        source = std::make_shared<QVImageSource>();
        break;
    case AudioSource:
        source = std::make_shared<QVAudioSource>();
        break;
    case TextSource:
        source = std::make_shared<QVTextSource>();
        break;
    default:
        source = std::make_shared<QVSource>();
        break;
    }
    source->initWithDataInfo(info, projectPath, isFetchData);
    return source;
}

void QVSource::init()
{
    m_sourceID = newSourceID();
    m_parameterFileName = freshParameterFileName();
    m_parameterIsNew = true;
    m_scalePoint = QPointF(1, 1);
    m_isFileExist = true;
}

void QVSource::initWithFilePath(const QString& path, bool isFetchData)
{
    Q_UNUSED(isFetchData)
    init();
    setFilePath(path);
}

void QVSource::initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData)
{
    Q_UNUSED(isFetchData)
    m_storedSourceType = std::int32_t(platform::storedInteger(info.value(kTypeKey)));
    m_subType = std::int32_t(platform::storedInteger(info.value(kSubTypeKey)));
    m_projectPath = projectPath;

    const QString stored = info.value(kPathKey).toString();
    if (!stored.isEmpty())
        setFilePath(rebasedMediaPath(stored, projectPath));

    // A stored name that would leave the folder is not used: a fresh one
    // takes its place and the next save writes it.
    const QString parameterName = info.value(kParameterFileNameKey).toString();
    if (isPlainFileName(parameterName)) {
        m_parameterFileName = parameterName;
    } else {
        if (!parameterName.isEmpty())
            qCWarning(lcModel) << "ignoring the parameter file name" << parameterName;
        m_parameterFileName = freshParameterFileName();
        m_parameterIsNew = true;
    }
    m_sourceID = info.value(kSourceIDKey).toString();
    m_assetName = info.value(kAssetNameKey).toString();
    m_tempTagName = info.value(kTempTagNameKey).toString();

    m_startTime = platform::storedDouble(info.value(kStartTimeKey));
    m_duration = platform::storedDouble(info.value(kDurationKey));
    m_trimLocation = platform::storedDouble(info.value(kTrimLocationKey));
    m_baseFrame = rectValue(info.value(kBaseFrameKey).toString());
    m_originalSize = sizeValue(info.value(kOriginalSizeKey).toString());
    m_scalePoint = platform::pointFromString(info.value(kScalePointKey).toString());
    m_annotaionLayerIndex = platform::storedInteger(info.value(kLayerIndexKey));
    m_trackIndex = platform::storedInteger(info.value(kTrackIndexKey));
    m_hidden = platform::storedBool(info.value(kHiddenKey));

    if (info.contains(kHeadTransitionKey))
        m_headTransition = std::make_shared<QVTransition>(info.value(kHeadTransitionKey).toMap());
    if (info.contains(kTailTransitionKey))
        m_tailTransition = std::make_shared<QVTransition>(info.value(kTailTransitionKey).toMap());
    if (info.contains(kContainerKey))
        m_container = std::make_shared<QVContainer>(info.value(kContainerKey).toMap());
    if (info.contains(kAnimationKey))
        m_animation = std::make_shared<QVAnimation>(info.value(kAnimationKey).toMap());
    m_comments.clear();
    for (const QVariant& comment : info.value(kCommentsKey).toList()) {
        if (comment.typeId() == QMetaType::QVariantMap)
            m_comments << comment;
    }

    const std::int32_t kind = sourceType();
    m_isFileExist = QFileInfo::exists(m_filePath) || (kind != VideoSource && kind != AudioSource);
}

QString QVSource::rebasedMediaPath(const QString& stored, const QString& projectPath) const
{
    // A media file below one user's home folder is looked up below the home
    // folder that holds the project now (the project may have moved to
    // another account or machine). Only paths deeper than a home folder are
    // rebased; shorter ones are kept as stored.
    const QStringList home = componentsOf(QDir::homePath());
    const QStringList project = componentsOf(projectPath);
    const QStringList media = componentsOf(stored);
    if (!QDir::isAbsolutePath(stored) || home.isEmpty() || media.size() <= home.size() ||
        project.mid(0, home.size()) != home)
        return stored;
    const QString rebased = QLatin1Char('/') + (home + media.mid(home.size())).join(QLatin1Char('/'));
    return QFileInfo::exists(rebased) ? rebased : stored;
}

std::shared_ptr<QVSource> QVSource::newInstance() const
{
    return std::make_shared<QVSource>();
}

std::shared_ptr<QVSource> QVSource::copy()
{
    auto copied = newInstance();
    copied->init();
    copyInto(*copied);
    return copied;
}

void QVSource::copyInto(QVSource& copy)
{
    copy.m_filePath = m_filePath;
    copy.m_projectPath = m_projectPath;
    copy.m_assetName = m_assetName;
    copy.m_tempTagName = m_tempTagName;
    copy.m_storedSourceType = m_storedSourceType;
    copy.m_subType = m_subType;
    copy.m_startTime = m_startTime;
    copy.m_duration = m_duration;
    copy.m_trimLocation = m_trimLocation;
    copy.m_baseFrame = baseFrame();
    copy.m_scalePoint = m_scalePoint;
    copy.m_originalSize = m_originalSize;
    copy.m_annotaionLayerIndex = m_annotaionLayerIndex;
    copy.m_trackIndex = m_trackIndex;
    copy.m_parameterFileName = freshParameterFileName();
    copy.m_headTransition = m_headTransition ? m_headTransition->copy() : nullptr;
    copy.m_tailTransition = m_tailTransition ? m_tailTransition->copy() : nullptr;
    copy.setParameter(parameter()->copy());
    copy.m_container = container()->copy();
    copy.m_animation = animation()->copy();
    copy.m_hidden = m_hidden;
}

std::shared_ptr<QVSource> QVSource::copySourceWithProjectPath(const QString& projectPath,
                                                              bool isCopySourceFile)
{
    auto copied = copy();
    copied->m_projectPath = projectPath;
    copied->m_parameterFileName = copied->freshParameterFileName();
    if (!projectPath.isEmpty() && isCopySourceFile && !m_filePath.isEmpty()) {
        const QString destination = QDir(projectPath).filePath(QFileInfo(m_filePath).fileName());
        // Sources that share a media file share its copy.
        if (QFileInfo::exists(destination) || QFile::copy(m_filePath, destination))
            copied->m_filePath = destination;
        else
            qCWarning(lcModel) << "could not copy" << m_filePath << "into" << projectPath;
    }
    copied->saveParameter();
    return copied;
}

// --- Saving ---

QVariantMap QVSource::sourceInfo() const
{
    QVariantMap info;
    const auto insertText = [&](const QString& key, const QString& value) {
        if (!value.isNull())
            info.insert(key, value);
    };
    insertText(kPathKey, m_filePath);
    insertText(kSourceIDKey, m_sourceID);
    insertText(kAssetNameKey, m_assetName);
    insertText(kTempTagNameKey, m_tempTagName);
    info.insert(kTypeKey, qlonglong(quint32(sourceType())));
    info.insert(kSubTypeKey, qlonglong(quint32(m_subType)));
    info.insert(kStartTimeKey, m_startTime);
    info.insert(kDurationKey, m_duration);
    info.insert(kTrimLocationKey, m_trimLocation);
    info.insert(kBaseFrameKey, stringFromRect(baseFrame()));
    info.insert(kOriginalSizeKey, stringFromSize(m_originalSize));
    info.insert(kScalePointKey, platform::stringFromPoint(m_scalePoint));
    info.insert(kLayerIndexKey, qlonglong(m_annotaionLayerIndex));
    info.insert(kTrackIndexKey, qlonglong(m_trackIndex));
    info.insert(kHiddenKey, m_hidden);
    insertText(kParameterFileNameKey, m_parameterFileName);
    if (m_headTransition)
        info.insert(kHeadTransitionKey, m_headTransition->transitionInfo());
    info.insert(kContainerKey, container()->containerInfo());
    info.insert(kAnimationKey, animation()->animationInfo());
    if (m_tailTransition)
        info.insert(kTailTransitionKey, m_tailTransition->transitionInfo());
    info.insert(kCommentsKey, m_comments);
    return info;
}

QString QVSource::parameterFilePath() const
{
    const QString folder = projectPath();
    if (folder.isEmpty() || !isPlainFileName(m_parameterFileName))
        return {};
    return QDir(folder).filePath(m_parameterFileName + kParameterFileSuffix);
}

bool QVSource::saveParameter()
{
    if (!isPlainFileName(m_parameterFileName))
        m_parameterFileName = freshParameterFileName();
    const QString path = parameterFilePath();
    if (path.isEmpty())
        return false;
    platform::Error error;
    if (!platform::PropertyList::write(parameter()->parameterInfo(), path,
                                       platform::PropertyList::Format::Xml, &error)) {
        qCWarning(lcModel) << "could not write the parameter file" << path << error.message();
        return false;
    }
    return true;
}

QString QVSource::freshParameterFileName() const
{
    return fileName(projectPath(), kParameterFileSuffix);
}

// --- Fields ---

void QVSource::setProject(const std::shared_ptr<QVProject>& project)
{
    if (const auto old = m_project.lock()) {
        qvRemoveObserver(old.get(), kStartTimeKey);
        qvRemoveObserver(old.get(), kDurationKey);
    }
    m_project = project;
    if (project) {
        qvAddObserver(project, kStartTimeKey, OptionNew, nullptr);
        qvAddObserver(project, kDurationKey, OptionNew, nullptr);
    }
}

QString QVSource::projectPath() const
{
    if (!m_projectPath.isEmpty())
        return m_projectPath;
    if (const auto project = m_project.lock())
        return project->projectPath();
    if (const auto current = QVProjectManager::defaultManager().currentProject())
        return current->projectPath();
    return {};
}

void QVSource::setFilePath(const QString& path)
{
    m_filePath = path;
    if (m_subType == StickerSubType) {
        const QImage image(path);
        m_originalSize = QSizeF(image.size());
        if (!image.isNull())
            m_thumbnail = QVVideoGeneral::generationImageWithImage(
                image, QSizeF(120, 120.0 * image.height() / image.width()));
    }
    m_assetName = QFileInfo(path).fileName();
}

const QVSourceParameterPtr& QVSource::parameter() const
{
    if (!m_parameter) {
        const QString path = parameterFilePath();
        if (!m_parameterIsNew && !path.isEmpty() && QFileInfo::exists(path))
            m_parameter = std::make_shared<QVSourceParameter>(platform::PropertyList::read(path).toMap());
        else
            m_parameter = std::make_shared<QVSourceParameter>();
    }
    if (!m_parameter->changedSpeedHandler()) {
        std::weak_ptr<QVSource> weak = std::const_pointer_cast<QVSource>(weak_from_this().lock());
        m_parameter->setChangedSpeedHandler([weak](float oldSpeed, float newSpeed) {
            const auto self = weak.lock();
            if (!self || !(newSpeed > 0))
                return;
            self->setDuration(double(float(oldSpeed * float(self->duration())) / newSpeed));
        });
    }
    return m_parameter;
}

void QVSource::setParameter(QVSourceParameterPtr parameter)
{
    m_parameter = std::move(parameter);
}

const std::shared_ptr<QVContainer>& QVSource::container() const
{
    if (!m_container)
        m_container = std::make_shared<QVContainer>();
    return m_container;
}

const std::shared_ptr<QVAnimation>& QVSource::animation() const
{
    if (!m_animation)
        m_animation = std::make_shared<QVAnimation>();
    return m_animation;
}

SourcePlayerItemPtr QVSource::playerItem()
{
    const std::int32_t kind = sourceType();
    if (kind != VideoSource && kind != AudioSource)
        return nullptr;
    if (!m_playerItem) {
        // A file the player cannot load gives no item; a later call tries again.
        m_playerItem = SourcePlayerItem::itemWithFilePath(m_filePath);
        if (!m_playerItem)
            return nullptr;
        m_playerItem->setSource(shared_from_this());
        m_originalDuration = m_playerItem->originalDuration();
        m_originalSize = m_playerItem->videoSize();
        if (m_duration < 0.1)
            setDuration(m_playerItem->originalDuration());
        didMakePlayerItem(m_playerItem);
    }
    return m_playerItem;
}

void QVSource::setStartTime(double time)
{
    const double old = m_startTime;
    m_startTime = time;
    didChangeValueForKey(kStartTimeKey, old, time);
}

void QVSource::setSelected(bool selected)
{
    const bool old = m_selected;
    m_selected = selected;
    didChangeValueForKey(kSelectedKey, old, selected);
}

void QVSource::setHidden(bool hidden)
{
    const bool old = m_hidden;
    m_hidden = hidden;
    didChangeValueForKey(kHiddenKey, old, hidden);
}

void QVSource::setTrimLocation(double location)
{
    const double old = m_trimLocation;
    m_trimLocation = location;
    didChangeValueForKey(kTrimLocationKey, old, location);
}

void QVSource::setDuration(double duration)
{
    const double old = m_duration;
    m_duration = duration;
    didChangeValueForKey(kDurationKey, old, duration);
}

QRectF QVSource::baseFrame() const
{
    if (!QVVideoGeneral::isNormalRect(m_baseFrame))
        m_baseFrame = fetchBaseFrame();
    return m_baseFrame;
}

bool QVSource::isClipSource() const
{
    const std::int32_t kind = sourceType();
    return kind == VideoSource || kind == PlainSource || (kind == ImageSource && m_subType == ClipSubType);
}

bool QVSource::canUseBackBlur() const
{
    const auto project = m_project.lock();
    if (!project)
        return m_trackIndex == 0;
    std::int64_t backgroundTracks = 0;
    for (const auto& track : project->tracks()) {
        if (track->trackType() == 2)
            ++backgroundTracks;
    }
    return backgroundTracks == m_trackIndex;
}

// --- Geometry ---

QSizeF QVSource::projectVideoSize() const
{
    if (const auto project = m_project.lock())
        return project->videoSize();
    return {};
}

QRectF QVSource::fetchBaseFrame() const
{
    const QSizeF size = projectVideoSize();
    return frameWithContainerSize(size.width(), size.height());
}

QRectF QVSource::frameWithContainerSize(double width, double height) const
{
    if (m_originalSize.width() == 0 || m_originalSize.height() == 0)
        return {0, 0, 1, 1};
    const double aspect = m_originalSize.width() / m_originalSize.height();
    QSizeF size = aspect > width / height ? QSizeF(width, width / aspect) : QSizeF(aspect * height, height);
    return {(width - size.width()) * 0.5, (height - size.height()) * 0.5, size.width(), size.height()};
}

QRectF QVSource::frameWithDataSize(double width, double height) const
{
    const QSizeF size = projectVideoSize();
    return {(size.width() - width) * 0.5, (size.height() - height) * 0.5, width, height};
}

// --- Transition rules ---

bool QVSource::isBlendTransition(std::int32_t type)
{
    return type == 3 || type == 4 || type == 5 || type == 6 || type == 11 || (type >= 22 && type <= 59);
}

bool QVSource::isCrossTransition(std::int32_t type)
{
    return type == 3;
}

bool QVSource::isFilterTransition(std::int32_t type)
{
    return type == 1 || type == 2 || (type >= 7 && type <= 10);
}

bool QVSource::isOnlyLastTransition(std::int32_t type)
{
    return type == 10;
}

bool QVSource::enableOnlyHeadTransition(std::int32_t type)
{
    return type != 4 && type != 10;
}

bool QVSource::isSupportReverseOrder(std::int32_t type)
{
    return type < 13 || type > 21;
}

std::int32_t QVSource::preTransitionTypeWithAsset(const QVSource* asset, const QVSource* otherAsset,
                                                  std::int32_t type, double currentAspect)
{
    if (!(currentAspect < 1))
        return 0;
    if (isBlendTransition(type))
        return asset && otherAsset ? type : 0;
    return asset ? type : 0;
}

std::int32_t QVSource::nextTransitionTypeWithAsset(const QVSource* asset, const QVSource* otherAsset,
                                                   std::int32_t type, double currentAspect)
{
    Q_UNUSED(asset)
    if (!(currentAspect < 1))
        return 0;
    if (isBlendTransition(type))
        return otherAsset && isCrossTransition(type) ? type : 0;
    return otherAsset ? type : 0;
}

double QVSource::preAspectWithAsset(const QVSource* asset, const QVSource* otherAsset, std::int32_t type,
                                    double currentAspect)
{
    Q_UNUSED(otherAsset)
    Q_UNUSED(type)
    if (!asset)
        return 1;
    return std::min(currentAspect, 1.0);
}

double QVSource::nextAspectWithAsset(const QVSource* asset, const QVSource* otherAsset, std::int32_t type,
                                     double currentAspect)
{
    if (!(currentAspect < 1))
        return 1;
    if (isBlendTransition(type)) {
        if (!otherAsset || !isCrossTransition(type))
            return 1;
        return asset ? 1 - currentAspect : currentAspect;
    }
    return otherAsset ? currentAspect : 1;
}

// --- File types ---

QStringList QVSource::supportedFileTypesWithSourceType(std::int32_t type)
{
    switch (type) {
    case AudioSource:
        return QVAudioSource::supportedFileTypes();
    case ImageSource:
        return QVImageSource::supportedFileTypes();
    case VideoSource:
        return QVVideoSource::supportedFileTypes();
    default:
        return {};
    }
}

QStringList QVSource::supportedFileTypes()
{
    return supportedFileTypesWithSourceType(AudioSource) + supportedFileTypesWithSourceType(ImageSource) +
           supportedFileTypesWithSourceType(VideoSource);
}

QStringList QVSource::supportedFileTypesWithClips()
{
    return supportedFileTypesWithSourceType(ImageSource) + supportedFileTypesWithSourceType(VideoSource);
}

} // namespace engine
