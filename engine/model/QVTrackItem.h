#pragma once

#include <QList>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

class QVProject;
class QVSource;

// One row of the editor's timeline: its number, kind and flags, and the
// sources that lie on it. Stored in the project file under "tracks"; the
// sources are not stored but gathered from the project by track number.
//
// The source list is a cache: the project regathers it (resetSources) after
// moving sources between tracks or renumbering tracks. A copied track shares
// the very list object with its original.
//
// Main-thread model object, not thread-safe.
class QVTrackItem
{
public:
    using SourceList = QList<std::shared_ptr<QVSource>>;

    static inline const QString kIsVisibleKey = QStringLiteral("isVisible");
    static inline const QString kTrackIndexKey = QStringLiteral("trackIndex");
    static inline const QString kTrackTypeKey = QStringLiteral("trackType");
    static inline const QString kIsLockKey = QStringLiteral("isLock");
    static inline const QString kIsMuteKey = QStringLiteral("isMute");
    static inline const QString kIsHighlightKey = QStringLiteral("isHighlight");

    // A visible track 0 of kind 0.
    QVTrackItem() = default;
    // Missing numbers and flags read as 0 and off, except that a track
    // without "isVisible" stays visible: a damaged file must not hide a row.
    explicit QVTrackItem(const QVariantMap& info);

    QVariantMap trackItemInfo() const;
    // The stored fields, the project and the same source list.
    std::shared_ptr<QVTrackItem> copy() const;

    // The gathered sources, gathered on first use.
    SourceList& sources();
    // Asks the project for the sources on this track (clips, filters and
    // overlays), orders them by start time and numbers their containers.
    void resetSources();
    void setSources(const SourceList& sources);

    std::int64_t trackIndex() const { return m_trackIndex; }
    void setTrackIndex(std::int64_t index) { m_trackIndex = index; }
    std::int64_t trackType() const { return m_trackType; }
    void setTrackType(std::int64_t type) { m_trackType = type; }
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible) { m_isVisible = visible; }
    bool isLock() const { return m_isLock; }
    void setIsLock(bool lock) { m_isLock = lock; }
    bool isMute() const { return m_isMute; }
    void setIsMute(bool mute) { m_isMute = mute; }
    bool isHighlight() const { return m_isHighlight; }
    void setIsHighlight(bool highlight) { m_isHighlight = highlight; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    bool isOpenKeyFrame() const { return m_isOpenKeyFrame; }
    void setIsOpenKeyFrame(bool open) { m_isOpenKeyFrame = open; }
    std::int64_t trackSourceType() const { return m_trackSourceType; }
    void setTrackSourceType(std::int64_t type) { m_trackSourceType = type; }
    std::int64_t annotationHiddenType() const { return m_annotationHiddenType; }
    void setAnnotationHiddenType(std::int64_t type) { m_annotationHiddenType = type; }

    // The project that holds the track; not owned.
    std::shared_ptr<QVProject> project() const { return m_project.lock(); }
    void setProject(const std::shared_ptr<QVProject>& project) { m_project = project; }

private:
    std::int64_t m_trackIndex = 0;
    std::int64_t m_trackType = 0;
    bool m_isVisible = true;
    bool m_isLock = false;
    bool m_isMute = false;
    bool m_isHighlight = false;
    bool m_isSelected = false;
    bool m_isOpenKeyFrame = false;
    std::int64_t m_trackSourceType = 0;
    std::int64_t m_annotationHiddenType = 0;
    std::shared_ptr<SourceList> m_sources;
    std::weak_ptr<QVProject> m_project;
};

using QVTrackItemPtr = std::shared_ptr<QVTrackItem>;

} // namespace engine
