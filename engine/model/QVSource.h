#pragma once

#include "engine/model/KeyValueObservable.h"
#include "engine/model/QVAnimation.h"
#include "engine/model/QVContainer.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTransition.h"
#include "engine/model/SourcePlayerItem.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

class QVProject;

// One item of an editing project: a clip on a track (video, still or animated
// image), an overlay (text, sticker, drawing, shape, music, voice-over,
// overlay video) or a filter. It carries its media file, its place on the
// timeline (start, duration, trim into the media), its frame in project
// pixels, its track and layer, its transitions, and a parameter record kept
// in a property-list file of its own inside the project folder.
//
// Sources are shared objects made by the factories below (never on the
// stack): the kinds QVVideoSource, QVImageSource, QVAudioSource and
// QVTextSource derive from it. The project owns its sources; a source refers
// to its project without owning it, and the project observes each source's
// "startTime" and "duration" to keep its own duration up to date.
//
// Main-thread model object, not thread-safe.
class QVSource : public KeyValueObservable, public std::enable_shared_from_this<QVSource>
{
public:
    // Kinds answered by `sourceType`.
    enum SourceType : std::int32_t {
        PlainSource = 0,
        VideoSource = 1,
        ImageSource = 2,
        AudioSource = 3,
        TextSource = 4,
        FilterSource = 5,
    };
    // Sub-kinds stored in `subType`.
    enum SubType : std::int32_t {
        ClipSubType = 1, // an image used as a clip
        StickerSubType = 2,
        DrawingSubType = 3, // a drawing or shape saved as a picture
        MusicSubType = 5,
        VoiceSubType = 6,
        FilterSubType = 8,
    };

    static inline const QString kPathKey = QStringLiteral("path");
    static inline const QString kSourceIDKey = QStringLiteral("sourceID");
    static inline const QString kAssetNameKey = QStringLiteral("assetName");
    static inline const QString kTempTagNameKey = QStringLiteral("tempTagName");
    static inline const QString kTypeKey = QStringLiteral("type");
    static inline const QString kSubTypeKey = QStringLiteral("subType");
    static inline const QString kStartTimeKey = QStringLiteral("startTime");
    static inline const QString kDurationKey = QStringLiteral("duration");
    static inline const QString kTrimLocationKey = QStringLiteral("trimLocation");
    static inline const QString kBaseFrameKey = QStringLiteral("baseFrame");
    static inline const QString kOriginalSizeKey = QStringLiteral("originalSize");
    static inline const QString kScalePointKey = QStringLiteral("scalePoint");
    static inline const QString kLayerIndexKey = QStringLiteral("layerIndex");
    static inline const QString kTrackIndexKey = QStringLiteral("trackIndex");
    static inline const QString kHiddenKey = QStringLiteral("hidden");
    static inline const QString kSelectedKey = QStringLiteral("selected");
    static inline const QString kParameterFileNameKey = QStringLiteral("parameterFileName");
    static inline const QString kHeadTransitionKey = QStringLiteral("headTransition");
    static inline const QString kContainerKey = QStringLiteral("container");
    static inline const QString kAnimationKey = QStringLiteral("animation");
    static inline const QString kTailTransitionKey = QStringLiteral("tailTransition");
    static inline const QString kCommentsKey = QStringLiteral("comments");
    // The parameter file is the parameter file name with this suffix.
    static inline const QString kParameterFileSuffix = QStringLiteral(".plist");

    // Empty fields, as when read from a project; use the factories.
    QVSource();
    ~QVSource() override;
    QVSource(const QVSource&) = delete;
    QVSource& operator=(const QVSource&) = delete;

    // --- Making sources ---

    // A plain source with a new identity and parameter file name.
    static std::shared_ptr<QVSource> create();
    // A source of the kind that the file's extension selects: the whole
    // extension must be a known video or audio extension, else the file is
    // an image when its type is an image type, else a plain source.
    static std::shared_ptr<QVSource> sourceWithFilePath(const QString& path, bool isFetchData = true);
    // A source of the kind named by "type" of a project-file entry (1 video,
    // 2 image, 3 audio, 4 text, anything else plain), read with the project
    // folder that holds it.
    static std::shared_ptr<QVSource> sourceWithInfo(const QVariantMap& info, const QString& projectPath,
                                                    bool isFetchData = true);

    // Two-phase set-up of a made object (the factories call these): a new
    // identity and the kind's defaults; that plus the file; the fields of a
    // project-file entry.
    virtual void init();
    virtual void initWithFilePath(const QString& path, bool isFetchData);
    virtual void initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData);

    // A copy within the same project: same class, new identity and parameter
    // file name, copies of parameter, container, animation and transitions;
    // not the project, comments, player item or runtime state.
    std::shared_ptr<QVSource> copy();
    // A copy for the project folder `projectPath`: with `isCopySourceFile`
    // the media file is copied into that folder and the copy points there.
    // The copy's parameter file is written into the folder.
    std::shared_ptr<QVSource> copySourceWithProjectPath(const QString& projectPath, bool isCopySourceFile);

    // --- Saving ---

    // The project-file entry; the kinds add their keys.
    virtual QVariantMap sourceInfo() const;
    // The entry of a filter source under "filters" of the project record.
    virtual QVariantMap filterParameterInfo() const { return sourceInfo(); }
    // Writes the parameter file whole (a failed write leaves the old file).
    // False, with a log line, when it cannot be written.
    bool saveParameter();
    // The parameter file's path; empty without a project folder.
    QString parameterFilePath() const;

    // Loads the media data of the kind (the base has none).
    virtual void fetchSourceData() {}
    virtual void setUp(bool isFetchData) { Q_UNUSED(isFetchData) }
    void setUp() { setUp(true); }

    // --- Fields ---

    std::shared_ptr<QVProject> project() const { return m_project.lock(); }
    // Moves this source's observation from the old project to the new one.
    void setProject(const std::shared_ptr<QVProject>& project);
    QString sourceID() const { return m_sourceID; }
    void setSourceID(const QString& id) { m_sourceID = id; }
    // The stored folder, else the project's, else that of the project open
    // in the editor.
    QString projectPath() const;
    void setProjectPath(const QString& path) { m_projectPath = path; }
    QString filePath() const { return m_filePath; }
    virtual void setFilePath(const QString& path);
    QString parameterFileName() const { return m_parameterFileName; }
    void setParameterFileName(const QString& name) { m_parameterFileName = name; }
    // The kind, answered by the class.
    virtual std::int32_t sourceType() const { return PlainSource; }
    // A stored kind code that `sourceType` does not consult.
    std::int32_t storedSourceType() const { return m_storedSourceType; }
    void setSourceType(std::int32_t type) { m_storedSourceType = type; }
    std::int32_t subType() const { return m_subType; }
    void setSubType(std::int32_t type) { m_subType = type; }

    // Read from the parameter file, or made new, on first access.
    const QVSourceParameterPtr& parameter() const;
    void setParameter(QVSourceParameterPtr parameter);
    const std::shared_ptr<QVContainer>& container() const;
    void setContainer(std::shared_ptr<QVContainer> container) { m_container = std::move(container); }
    const std::shared_ptr<QVAnimation>& animation() const;
    void setAnimation(std::shared_ptr<QVAnimation> animation) { m_animation = std::move(animation); }
    // The comment markers, as their stored dictionaries.
    QVariantList comments() const { return m_comments; }
    void setComments(const QVariantList& comments) { m_comments = comments; }

    // Video and audio sources make their item on first access; none for
    // other kinds.
    SourcePlayerItemPtr playerItem();
    // Clearing lets the next access make a new item.
    void setPlayerItem(SourcePlayerItemPtr item) { m_playerItem = std::move(item); }
    bool hasPlayerItem() const { return bool(m_playerItem); }

    QString assetName() const { return m_assetName; }
    void setAssetName(const QString& name) { m_assetName = name; }
    QString tempTagName() const { return m_tempTagName; }
    void setTempTagName(const QString& name) { m_tempTagName = name; }
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }
    double startTime() const { return m_startTime; }
    void setStartTime(double time);
    double duration() const { return m_duration; }
    virtual void setDuration(double duration);
    double endTime() const { return m_startTime + m_duration; }
    double trimLocation() const { return m_trimLocation; }
    // Observers of "trimLocation" hear every set.
    void setTrimLocation(double location);
    QSizeF originalSize() const { return m_originalSize; }
    void setOriginalSize(const QSizeF& size) { m_originalSize = size; }
    // A stored frame that is not usable (a side of 1 or less, not a number)
    // is replaced by the frame that fits the media into the project.
    QRectF baseFrame() const;
    void setBaseFrame(const QRectF& frame) { m_baseFrame = frame; }
    QPointF scalePoint() const { return m_scalePoint; }
    void setScalePoint(const QPointF& scale) { m_scalePoint = scale; }
    // Observers of "selected" hear every set, as item views follow it.
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    // Clip sources are video, plain, and images used as clips; all other
    // kinds but filters are overlays.
    bool isClipSource() const;
    std::int64_t annotaionLayerIndex() const { return m_annotaionLayerIndex; }
    void setAnnotaionLayerIndex(std::int64_t index) { m_annotaionLayerIndex = index; }
    // Observers of "hidden" hear every set.
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);
    QString trackId() const { return m_trackId; }
    void setTrackId(const QString& id) { m_trackId = id; }
    std::int64_t trackIndex() const { return m_trackIndex; }
    void setTrackIndex(std::int64_t index) { m_trackIndex = index; }
    QImage thumbnail() const { return m_thumbnail; }
    void setThumbnail(const QImage& image) { m_thumbnail = image; }
    const QVTransitionPtr& headTransition() const { return m_headTransition; }
    void setHeadTransition(QVTransitionPtr transition) { m_headTransition = std::move(transition); }
    const QVTransitionPtr& tailTransition() const { return m_tailTransition; }
    void setTailTransition(QVTransitionPtr transition) { m_tailTransition = std::move(transition); }
    float originalDuration() const { return m_originalDuration; }
    void setOriginalDuration(float duration) { m_originalDuration = duration; }
    bool isLink() const { return m_isLink; }
    void setIsLink(bool link) { m_isLink = link; }
    // True when the source lies on the track that follows the project's
    // tracks of type 2 (counted), so background blur applies to it.
    bool canUseBackBlur() const;
    bool isFileExist() const { return m_isFileExist; }
    void setIsFileExist(bool exists) { m_isFileExist = exists; }
    // Slots of the render pipeline.
    std::int64_t renderIndex() const { return m_renderIndex; }
    void setRenderIndex(std::int64_t index) { m_renderIndex = index; }
    std::int32_t currentEffect() const { return m_currentEffect; }
    void setCurrentEffect(std::int32_t effect) { m_currentEffect = effect; }

    // The particle-effect view shown over the source while its special
    // effect plays. It belongs to the run: never saved and never copied.
    class ParticleView
    {
    public:
        virtual ~ParticleView() = default;
        virtual void removeFromSuperview() = 0;
    };
    const std::shared_ptr<ParticleView>& particleView() const { return m_particleView; }
    void setParticleView(std::shared_ptr<ParticleView> view) { m_particleView = std::move(view); }

    // --- Geometry ---

    // The frame that fits `originalSize` into the project's video size.
    QRectF fetchBaseFrame() const;
    // The frame that fits `originalSize` into a container, centred;
    // (0, 0, 1, 1) without a size.
    QRectF frameWithContainerSize(double width, double height) const;
    // A frame of the given size centred in the project's video size.
    QRectF frameWithDataSize(double width, double height) const;

    // --- Transition rules ---

    // Type groups of the transition codes 1-59.
    static bool isBlendTransition(std::int32_t type);
    static bool isCrossTransition(std::int32_t type);
    static bool isFilterTransition(std::int32_t type);
    static bool isOnlyLastTransition(std::int32_t type);
    static bool enableOnlyHeadTransition(std::int32_t type);
    static bool isSupportReverseOrder(std::int32_t type);
    // The type and progress each picture at a clip boundary shows: `asset`
    // is the outgoing picture's source, `otherAsset` the incoming one's;
    // either may be none.
    static std::int32_t preTransitionTypeWithAsset(const QVSource* asset, const QVSource* otherAsset,
                                                   std::int32_t type, double currentAspect);
    static std::int32_t nextTransitionTypeWithAsset(const QVSource* asset, const QVSource* otherAsset,
                                                    std::int32_t type, double currentAspect);
    static double preAspectWithAsset(const QVSource* asset, const QVSource* otherAsset, std::int32_t type,
                                     double currentAspect);
    static double nextAspectWithAsset(const QVSource* asset, const QVSource* otherAsset, std::int32_t type,
                                      double currentAspect);

    // --- File types ---

    // Extensions by kind (1 video, 2 image, 3 audio); none for other kinds.
    static QStringList supportedFileTypesWithSourceType(std::int32_t type);
    static QStringList supportedFileTypes();
    static QStringList supportedFileTypesWithClips();

protected:
    // A new, empty object of this class for copying.
    virtual std::shared_ptr<QVSource> newInstance() const;
    // Takes this source's fields into a fresh copy (after its init); kinds
    // add their own fields after calling the base.
    virtual void copyInto(QVSource& copy);
    // Called once a new player item is in place (the item's facts are
    // already taken over).
    virtual void didMakePlayerItem(const SourcePlayerItemPtr& item) { Q_UNUSED(item) }
    // The folder's video size the frames are fitted into.
    QSizeF projectVideoSize() const;

private:
    // A parameter file name that is safe to join to the project folder and
    // not taken by another file there.
    QString freshParameterFileName() const;
    QString rebasedMediaPath(const QString& stored, const QString& projectPath) const;

    std::weak_ptr<QVProject> m_project;
    QString m_sourceID;
    QString m_projectPath;
    QString m_filePath;
    QString m_parameterFileName;
    std::int32_t m_storedSourceType = 0;
    std::int32_t m_subType = 0;
    // Made on first access; the getters are logically const.
    mutable QVSourceParameterPtr m_parameter;
    // A source made anew has no parameter file yet: never read one for it.
    bool m_parameterIsNew = false;
    mutable std::shared_ptr<QVContainer> m_container;
    mutable std::shared_ptr<QVAnimation> m_animation;
    QVariantList m_comments;
    SourcePlayerItemPtr m_playerItem;
    QString m_assetName;
    QString m_tempTagName;
    double m_currentTime = 0;
    double m_startTime = 0;
    double m_duration = 0;
    double m_trimLocation = 0;
    QSizeF m_originalSize{0, 0};
    mutable QRectF m_baseFrame;
    QPointF m_scalePoint;
    bool m_selected = false;
    std::int64_t m_annotaionLayerIndex = 0;
    bool m_hidden = false;
    QString m_trackId;
    std::int64_t m_trackIndex = 0;
    QImage m_thumbnail;
    QVTransitionPtr m_headTransition;
    QVTransitionPtr m_tailTransition;
    float m_originalDuration = 0;
    bool m_isLink = false;
    bool m_isFileExist = true;
    std::int64_t m_renderIndex = 0;
    std::int32_t m_currentEffect = 0;
    std::shared_ptr<ParticleView> m_particleView;
};

using QVSourcePtr = std::shared_ptr<QVSource>;

} // namespace engine
