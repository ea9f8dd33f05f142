#pragma once

#include "engine/model/EditorExport.h"
#include "engine/model/KeyValueObservable.h"
#include "engine/model/KeyValueObserver.h"
#include "engine/model/ProjectEdit.h"
#include "engine/model/ProjectViewState.h"
#include "engine/model/QVAspectRatio.h"
#include "engine/model/QVPreviewLayerConfig.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceLink.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/SourceChangeModel.h"

#include "platform/foundation/Error.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// The editing project: one folder on disk ("data.plist", one parameter file
// per source, a cover image, copied media) and, in memory, its sources in
// three lists chosen by kind - clips (`assetClips`), overlays
// (`annotations`) and filters (`filterSources`) - plus a media library of
// copies (`sourceLibrary`), the tracks, the output settings and an attached
// subtitle file.
//
// Design: sources are shared objects held by pointer in the lists; their
// `trackIndex` names the row they lie on, and a track (QVTrackItem) gathers
// its sources from the lists by that number, so the lists are the truth and
// the tracks' source lists are caches regathered after every edit.
//
// The lists are read-only to everyone else: every change goes through the
// edit operations below, so that a source that enters the project is adopted
// (its back-link names this project, which observes it), its parameter file
// name is made unique, and the duration and the queued write of the whole
// record follow. A source belongs to one project at a time: its back-link
// (QVSource::project) is the mark, and an edit refuses a source that another
// project holds. An edit checks everything it needs before it touches
// anything, so a refused edit (unknown source, track out of range, source of
// another project) leaves the project as it was; it reports what it did as a
// ProjectEdit whose SourceChangeModel records an editor's undo stores.
// Placement of a source among its neighbours on a track is done by
// TimelinePlacement. checkConsistency() states the invariants the edits
// keep.
//
// The project writes its record file atomically (a failed write leaves the
// previous file) and reports failure. Names read from the record are used
// only when they are plain names inside the folder.
//
// The annotation edit type and the current source are observable
// (KeyValueObservable), so the item views follow the editor into and out of
// drawing and the annotation layer follows the selection.
//
// Main-thread model object, not thread-safe; made by the factories below.
class QVProject : public KeyValueObservable,
                  public KeyValueObserver,
                  public std::enable_shared_from_this<QVProject>
{
public:
    using SourceList = QList<QVSourcePtr>;
    using ChangeList = ProjectEdit::ChangeList;
    // Builds a filter source from its stored dictionary (the render pipeline
    // installs it); without one, filter entries are kept as stored.
    using FilterSourceFactory = std::function<QVSourcePtr(const QVariantMap& info)>;
    using ImageHandler = std::function<void(const QImage& image)>;

    // Values of `mediaType`.
    enum MediaType : std::int32_t { NoMedia = 0, AudioMedia = 1, VideoMedia = 3 };
    // Placement modes of the timeline edits (`handleType`).
    enum HandleType : std::int64_t {
        QVSourceHandleTypeNone = 0,
        QVSourceHandleTypeFollow = 1,
        QVSourceHandleTypeInsert = 2,
        QVSourceHandleTypeOverwrite = 3,
        QVSourceHandleTypePack = 4,
    };
    // The mode the editor moves and removes with.
    static constexpr HandleType kSourceMoveHandleType = QVSourceHandleTypeOverwrite;

    // The timeline lists. A source added by the edits goes onto the list of
    // its kind; a project record may put a sound on the clips list (a
    // sound-only recording), and such a project keeps it there.
    enum class TimelineList { AssetClips, Annotations, FilterSources };

    // How moveSource carries a source: the sources that move along with it
    // (kept where they are relative to it and left alone by the placement)
    // and the placement mode on the tracks they land on.
    struct MoveSourceOptions
    {
        SourceList companions;
        HandleType handleType = QVSourceHandleTypeNone;
    };
    // Where addTransitionWithType puts a transition: at the source's head or
    // tail, and whether it is shared with the neighbouring clip.
    struct TransitionOptions
    {
        bool isHead = true;
        bool isBetweenTwoSources = false;
    };

    static inline const QString kDataFileName = QStringLiteral("data.plist");
    static inline const QString kCoverThumbnailName = QStringLiteral("coverThumbnail.png");
    static inline const QString kProjectIdKey = QStringLiteral("projectId");
    static inline const QString kProjectNameKey = QStringLiteral("projectName");
    static inline const QString kCoverImageNameKey = QStringLiteral("coverImageName");
    static inline const QString kProjectEditAnnotationTypeKey = QStringLiteral("projectEditAnnotationType");
    static inline const QString kFpsKey = QStringLiteral("fps");
    static inline const QString kScaleKey = QStringLiteral("scale");
    static inline const QString kBackgroundColorKey = QStringLiteral("backgroundColor");
    static inline const QString kDurationKey = QStringLiteral("duration");
    static inline const QString kAssetsKey = QStringLiteral("assets");
    static inline const QString kAnnotationsKey = QStringLiteral("annotations");
    static inline const QString kFiltersKey = QStringLiteral("filters");
    static inline const QString kSourceLibraryKey = QStringLiteral("sourceLibrary");
    static inline const QString kTracksKey = QStringLiteral("tracks");
    static inline const QString kBrushKey = QStringLiteral("brush");
    static inline const QString kAspectRatioKey = QStringLiteral("aspectRatio");
    static inline const QString kSourceLinkKey = QStringLiteral("sourceLink");
    static inline const QString kCreateTimeKey = QStringLiteral("createTime");
    static inline const QString kModifyTimeKey = QStringLiteral("modifyTime");
    static inline const QString kModifyVersionKey = QStringLiteral("modifyVersion");
    static inline const QString kSubtitleKey = QStringLiteral("subtitle");
    // Observable key path.
    static inline const QString kCurrentSourceKey = QStringLiteral("currentSource");

    // Empty fields, as a project read from a folder starts; use the
    // factories.
    QVProject();
    ~QVProject() override;
    QVProject(const QVProject&) = delete;
    QVProject& operator=(const QVProject&) = delete;

    // --- Making, loading, copying ---

    // A new project: one track, 25 fps, scale 1, volume 1, created now, a
    // default output size, a random identifier; no folder or name yet.
    static std::shared_ptr<QVProject> create();
    // The project in `folder`, or none when its "data.plist" is missing or is
    // not a dictionary. `isFetchData` asks the sources to load their media.
    static std::shared_ptr<QVProject> projectWithFilePath(const QString& folder, bool isFetchData = true);
    // Reads the folder's record into this project; false (and nothing
    // changed) when it cannot be read as a dictionary.
    bool resetProjectFormFilePath(const QString& folder, bool isFetchData);
    // A complete, independent copy in a folder of its own: `folder` is
    // created, every source is copied for it (with `isCopySourcePath` the
    // media files too), and the copy is saved there. None when the folder
    // cannot be made.
    std::shared_ptr<QVProject> copyProjectWithIsCopySourcePath(bool isCopySourcePath, const QString& folder,
                                                               platform::Error* error = nullptr);

    // --- Saving ---

    // Writes the record now; false, with a log line, when it fails.
    bool save();
    // Queued: writes on the main queue later, once for however many calls
    // come before it runs (it writes the project as it is then); otherwise
    // as save(). Main thread.
    void save(bool queued);
    // The write itself: the folder, every source's parameter file, then the
    // record, each written whole and atomically.
    bool saveProjectInfo(platform::Error* error = nullptr);

    // --- Fields ---

    // Playback and canvas state (playing, playhead, crop, scale, the overlay
    // view being edited).
    const ProjectViewState& viewState() const { return m_viewState; }
    // The same state for the views that show the project, the only writers.
    ProjectViewState& viewStateForViews() { return m_viewState; }
    float volume() const { return m_volume; }
    // Also sets each clip's player volume to its volume key value now times
    // this factor.
    void setVolume(float volume);
    std::int32_t mediaType() const { return m_mediaType; }
    void setMediaType(std::int32_t type) { m_mediaType = type; }
    QString projectID() const { return m_projectID; }
    void setProjectID(const QString& id) { m_projectID = id; }
    QString projectPath() const { return m_projectPath; }
    void setProjectPath(const QString& path) { m_projectPath = path; }
    QString projectName() const { return m_projectName; }
    // A project that has a name already is renamed: its folder moves to a
    // sibling of the new name, media inside the folder follow, and the
    // record is written. A name with a separator or "..", or one whose folder
    // exists, is refused (false, nothing changed).
    bool setProjectName(const QString& name, platform::Error* error = nullptr);
    double fps() const { return m_fps; }
    // Reported to the project's observers under kFpsKey.
    void setFps(double fps);
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    std::int64_t createTime() const { return m_createTime; }
    void setCreateTime(std::int64_t time) { m_createTime = time; }
    // Now, when none is stored yet.
    std::int64_t modifyTime();
    void setModifyTime(std::int64_t time) { m_modifyTime = time; }
    std::int64_t modifyVersion() const { return m_modifyVersion; }
    void setModifyVersion(std::int64_t version) { m_modifyVersion = version; }
    const std::shared_ptr<QVAspectRatio>& aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(std::shared_ptr<QVAspectRatio> ratio) { m_aspectRatio = std::move(ratio); }
    // The output size; 0 x 0 without an aspect-ratio record.
    QSizeF videoSize() const;
    // Makes the output size custom.
    void setVideoSize(double width, double height);
    // The drawing brush set, kept as its stored dictionary (QVBrush reads and
    // writes it); a new project holds the default set.
    QVariantMap brush() const { return m_brush; }
    void setBrush(const QVariantMap& brush) { m_brush = brush; }
    std::int64_t projectEditAnnotationType() const { return m_projectEditAnnotationType; }
    // Reported to the project's observers under kProjectEditAnnotationTypeKey.
    void setProjectEditAnnotationType(std::int64_t type);
    const QVPreviewLayerConfig& previewLayerConfig() const { return m_previewLayerConfig; }
    void setPreviewLayerConfig(const QVPreviewLayerConfig& config) { m_previewLayerConfig = config; }

    const SourceList& assetClips() const { return m_assetClips; }
    const SourceList& annotations() const { return m_annotations; }
    const SourceList& filterSources() const { return m_filterSources; }
    const SourceList& sourceLibrary() const { return m_sourceLibrary; }
    const QList<QVTrackItemPtr>& tracks() const { return m_tracks; }
    // Clips, then overlays, then filters (not the library).
    SourceList allSources() const;

    QColor backgroundColor() const { return m_backgroundColor; }
    // Also turns off the background blur of the clips of type-1 tracks that
    // cannot use it.
    void setBackgroundColor(const QColor& color);
    double blurRadius() const { return m_blurRadius; }
    // A non-zero radius reaches the clips of the first type-1 track.
    void setBlurRadius(double radius);
    const std::shared_ptr<QVProjectSubtitle>& subtitle() const { return m_subtitle; }
    // Reported to the project's observers under kSubtitleKey.
    void setSubtitle(std::shared_ptr<QVProjectSubtitle> subtitle);
    const QVSourceLinkPtr& sourceLink() const { return m_sourceLink; }
    // The export record: a plain one from the start, replaced by the
    // editor's own when it binds the project. Not saved.
    const EditorExportPtr& editorExport() const { return m_editorExport; }
    void setEditorExport(EditorExportPtr record) { m_editorExport = std::move(record); }
    void setSourceLink(QVSourceLinkPtr link);
    QVSourcePtr currentSource() const { return m_currentSource; }
    // Moves the selection mark from the previous current source and tells
    // the "currentSource" observers (old and new values are QVSourcePtr).
    void setCurrentSource(const QVSourcePtr& source);
    QVSourcePtr tmpAudioSource() const { return m_tmpAudioSource; }
    QVSourcePtr tmpVideoSource() const { return m_tmpVideoSource; }
    // A fresh random name plus ".png" when none is held.
    QString coverImageName();
    void setCoverImageName(const QString& name) { m_coverImageName = name; }
    // The cover read from the folder when the project has a first clip with
    // a file; otherwise the stale cover file is deleted and none returned.
    QImage coverImage();
    void setCoverImage(const QImage& image) { m_coverImage = image.copy(); }

    // "yyMMddHHmmss" of now followed by a random number below 1000000.
    static QString randomProjectID();

    // --- Duration and media ---

    // The latest end of any clip, overlay or filter; 0 without sources.
    void resetDuration();
    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap& change,
                                void* context) override;
    // 3 with a video clip, else 1 with an audio clip, else 0; also stored.
    std::int32_t mediaTypeWithAssetClips();
    std::int32_t fetchMediaType() { return mediaTypeWithAssetClips(); }
    // Lets clips and overlays load their media (all with `force`, else those
    // without a player item).
    void updateProjectData(bool force);

    // --- Cover image ---

    // Makes the cover from the first clip, saves it and calls back with it
    // (on the main thread), or with none without clips.
    void refreshCoverImage(ImageHandler handler);
    // Deletes the cover files; writes the image (TIFF data) when given.
    bool saveCoverImage(const QImage& image);

    // --- Subtitle ---

    void addSubtitlesFormFilePath(const QString& path, float startTime, const std::optional<QFont>& font,
                                  const std::optional<QFont>& subFont, const QColor& color,
                                  float alpha = 1.0f, std::int64_t layerIndex = 0);

    // --- Library and transitions ---

    // Appends a copy of the source to the library and saves (queued); false
    // without a source.
    bool addSourceToLibrary(const QVSourcePtr& source);
    // Removes that library entry and its parameter file; saves (queued).
    // False for a source the library does not hold.
    bool removeSourceAtLibrary(const QVSourcePtr& source);
    // A transition of that type and length at the head or tail; between two
    // sources it is shared with the neighbouring clip. False for a source
    // the project does not hold.
    bool addTransitionWithType(std::int32_t type, float duration, const TransitionOptions& options,
                               const QVSourcePtr& source);
    // Sets the transition; a shared one gives the neighbouring clip its
    // other half (of `duration`). Saves (queued). False without a transition
    // or for a source the project does not hold.
    bool addTransition(const QVTransitionPtr& transition, bool isHead, const QVSourcePtr& source,
                       float duration);
    bool addTransition(const QVTransitionPtr& transition, bool isHead, const QVSourcePtr& source);
    // Clears the transition and, for a shared one, the neighbour's half.
    // False for a source the project does not hold.
    bool deleteTransitionIsHead(bool isHead, const QVSourcePtr& source);

    // --- Files ---

    // Deletes the source's parameter file (never its media).
    void removeFileWithSource(const QVSourcePtr& source);
    static bool removeFileWithPath(const QString& path);
    static bool isExistsAtPath(const QString& path);
    // Another source of the same list has the same media file.
    bool isSameFilePathWithSource(const QVSourcePtr& source) const;
    QVSourcePtr isSameAssetFileNameWithName(const QString& name) const;

    // --- Tracks ---

    // A new track at the end, or at `index` (clamped to the list): the
    // tracks and sources from there on move down one row.
    QVTrackItemPtr addTrack();
    QVTrackItemPtr addTrackWithType(std::int64_t type);
    QVTrackItemPtr addTrackAtIndex(std::int64_t index);
    QVTrackItemPtr addTrackAtIndex(std::int64_t index, std::int64_t trackType);
    // Inserts a made track at its own index (clamped to the list); the
    // tracks and sources from there on move down one row. False without a
    // track or for one the project holds already.
    bool addTrackWithItem(const QVTrackItemPtr& track);
    // Inserts made tracks each at its own index, then numbers all tracks by
    // their rows. False (nothing added) when one is missing or held already.
    bool addTracks(const QList<QVTrackItemPtr>& tracks);
    // Removes the track and its sources; later tracks move up. Refused for
    // an index that names no track.
    ProjectEdit removeTrackAtIndex(std::int64_t index);
    // Refused (nothing removed) when one of the tracks is not the project's.
    ProjectEdit removeTracks(const QList<QVTrackItemPtr>& tracks);
    // Moves a track to another position; false for a position out of range.
    bool exchangeTrackIndex(std::int64_t from, std::int64_t to);
    // The track at a position, or none.
    QVTrackItemPtr trackAtIndex(std::int64_t index) const;

    // --- Queries ---

    // The sources on a track (clips, filters, overlays) by start time.
    SourceList fetchSourcesAtTrackIndex(std::int64_t index) const;
    // The clips on a track by start time; numbers their containers.
    SourceList fetchClipSourcesAtTrackIndex(std::int64_t index) const;
    // The source's position on the track; the track's length when absent.
    qsizetype fetchSourceIndex(const QVSourcePtr& source, std::int64_t trackIndex) const;
    // The overlays shown at a time, highest layer first; the others let go
    // of their players.
    SourceList fetchAnnotationsAtTime(double time);
    // The source lies on one of the project's timeline lists.
    bool holds(const QVSourcePtr& source) const;

    // What is wrong with the project's structure, one line a fault; empty
    // when the edits' invariants hold: tracks numbered by their rows and
    // held by this project, every source on exactly one list (the one of its
    // kind) and in its track's gathered list, every source adopted by this
    // project and no other, library entries apart from the timeline.
    QStringList checkConsistency() const;

    // --- Edits ---
    //
    // Each refuses (and changes nothing) a missing source, a source another
    // project holds or, where a track is named, a track out of range.

    // Adds a source at `startTime`: a clip or filter on track `index`, an
    // overlay at position `index` of the overlays (clamped). Refuses a source
    // the project holds already. The added record is the source's, then
    // those of the pieces placement made.
    ProjectEdit addSource(const QVSourcePtr& source, double startTime, std::int64_t index,
                          HandleType handleType);
    // Adds a source on a track (clamped to the tracks) whatever its kind.
    ProjectEdit addSourceOnTrack(const QVSourcePtr& source, double startTime, std::int64_t trackIndex,
                                 HandleType handleType);
    // Takes a source in as it is - its start and track kept, no placement,
    // no library entry - at the end of a timeline list (that of its kind
    // unless named); for projects built from others' material. Refused as
    // addSource, and onto the clip or filter list for a track the project
    // lacks.
    bool appendSource(const QVSourcePtr& source);
    bool appendSource(const QVSourcePtr& source, TimelineList list);
    // Puts `replacement` where `source` was; refused when `source` is not in
    // the project or `replacement` is held by a project already.
    ProjectEdit replaceSource(const QVSourcePtr& source, const QVSourcePtr& replacement,
                              HandleType handleType);
    // Moves a clip or filter to `startTime` on track `toIndex`, or an overlay
    // to position `toIndex` of the overlays (clamped).
    ProjectEdit moveSource(const QVSourcePtr& source, double startTime, std::int64_t index,
                           std::int64_t toIndex, HandleType handleType);
    // Moves the source and its companions by the same time and track offset
    // (from `trackIndex` to `toTrackIndex`); refused when one of them is not
    // the project's or would land on no track. The changed records are
    // placement's, then one per companion.
    ProjectEdit moveSource(const QVSourcePtr& source, double startTime, std::int64_t trackIndex,
                           std::int64_t toTrackIndex, const MoveSourceOptions& options);
    // Splits at `time` seconds into the source: the second piece is the
    // first added record, the source's new length the first changed one.
    // Refused for a time at or beyond either end.
    ProjectEdit cutSource(const QVSourcePtr& source, double time, HandleType handleType);
    ProjectEdit removeSource(const QVSourcePtr& source, HandleType handleType);
    // Removal never closes gaps, whatever the mode. Refused (nothing
    // removed) when one of the sources is not the project's. A removed
    // overlay's container keeps the place it had among the overlays.
    ProjectEdit removeSources(const SourceList& sources, HandleType handleType);
    // The sources after it on its track follow its new end.
    ProjectEdit modifyClipSourceSpeed(double speed, const QVSourcePtr& source);
    ProjectEdit modifyClipSourceSpeeds(const QVKeyFramesPointList& speeds, const QVSourcePtr& source);

    // --- Placement (TimelinePlacement does the work) ---

    ProjectEdit updateSourceWithStartTime(double startTime, const QVSourcePtr& source,
                                          const SourceList& multiSources, HandleType handleType);
    ProjectEdit updateSourceWithStartTime(double startTime, const QVSourcePtr& source, float offset);
    ProjectEdit moveAfterSourceWithStartTime(double startTime, const QVSourcePtr& source);

    static void setFilterSourceFactory(FilterSourceFactory factory);
    // A filter source from its stored dictionary: the installed factory's,
    // else one that keeps the dictionary as stored.
    static QVSourcePtr filterSourceWithInfo(const QVariantMap& info);

private:
    friend class TimelinePlacement;

    void initDefaults();
    void adopt(const QVSourcePtr& source);
    // The source may enter this project: it exists, is not held here and no
    // other project holds it.
    bool canTakeIn(const QVSourcePtr& source) const;
    void insertTrack(const QVTrackItemPtr& track);
    // What the adds share: the source enters at `startTime` (4 s long when
    // it has no length), `insert` puts it on its list, placement rearranges
    // its track, and the links, library entry, duration and save follow.
    ProjectEdit takeIn(const QVSourcePtr& source, double startTime, HandleType handleType,
                       const std::function<void()>& insert);
    static TimelineList listKindOf(const QVSourcePtr& source);
    SourceList& timelineList(TimelineList list);
    // The list of the source's kind, and adding to it.
    SourceList& listOfKind(const QVSourcePtr& source);
    void appendToListOfKind(const QVSourcePtr& source);
    // The list that holds the source, or none.
    SourceList* listHolding(const QVSourcePtr& source);
    void takeFromItsList(const QVSourcePtr& source);
    // Gives the source a parameter file name no other source of the project
    // uses and no file in the folder has.
    void ensureUniqueParameterFileName(const QVSourcePtr& source);
    // Re-sorts the list holding the source and renumbers its containers.
    void updateSourceOrder(const QVSourcePtr& source);
    QVariantMap recordInfo();
    // Numbers the tracks by their rows, each carrying the sources it has
    // gathered (renumberTracks gathers them first).
    void renumberTracks();
    void renumberGatheredTracks();
    QVSourcePtr clipNeighbour(const QVSourcePtr& source, int step) const;

    ProjectViewState m_viewState;
    float m_volume = 0;
    std::int32_t m_mediaType = NoMedia;
    QString m_projectID;
    QString m_projectPath;
    QString m_projectName;
    double m_fps = 0;
    double m_duration = 0;
    std::int64_t m_createTime = 0;
    std::int64_t m_modifyTime = 0;
    std::int64_t m_modifyVersion = 0;
    // A queued save is waiting on the main queue.
    bool m_isSaveQueued = false;
    std::shared_ptr<QVAspectRatio> m_aspectRatio;
    QVariantMap m_brush;
    std::int64_t m_projectEditAnnotationType = 0;
    QVPreviewLayerConfig m_previewLayerConfig;
    SourceList m_assetClips;
    SourceList m_annotations;
    SourceList m_filterSources;
    SourceList m_sourceLibrary;
    QList<QVTrackItemPtr> m_tracks;
    QColor m_backgroundColor;
    double m_blurRadius = 0;
    std::shared_ptr<QVProjectSubtitle> m_subtitle;
    EditorExportPtr m_editorExport = std::make_shared<EditorExport>();
    QVSourceLinkPtr m_sourceLink;
    QVSourcePtr m_currentSource;
    QVSourcePtr m_tmpAudioSource;
    QVSourcePtr m_tmpVideoSource;
    QString m_coverImageName;
    QImage m_coverImage;
};

using QVProjectPtr = std::shared_ptr<QVProject>;

} // namespace engine
