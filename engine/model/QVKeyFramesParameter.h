#pragma once

#include "engine/model/QVKeyFramesPoint.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

using QVKeyFramesPointList = QList<QVKeyFramesPointPtr>;

// All key frames of one source: one list per animatable property and a master
// list of composite key frames, each kept in ascending time by the editing
// operations. Lives in the source's parameters and is stored in its
// parameter file.
//
// Two times denote the same key frame when their texts agree: to a tenth of
// a second for the property lists (PVGeneral::timeStringWithSeconds), to a
// frame for the master list.
//
// Main-thread model object, not thread-safe.
class QVKeyFramesParameter
{
public:
    // Key-frame types: the property lists, then the composite kinds of the
    // master list (10-12 by sub-record, 13 any).
    enum KeyFrameType : std::int64_t {
        Anchor = 1,
        Position = 2,
        Scale = 3,
        Rotate = 4,
        Opacity = 5,
        Volume = 6,
        Tailor = 9,
        CompositeTransform = 10,
        CompositeTailor = 11,
        CompositeAudio = 12,
        CompositeAny = 13,
    };

    static inline const QString kKeyframePointsKey = QStringLiteral("keyframePoints");
    static inline const QString kAnchorPointKeyFrameKey = QStringLiteral("anchorPointKeyFrame");
    static inline const QString kScaleKeyFrameKey = QStringLiteral("scaleKeyFrame");
    static inline const QString kPositionKeyFrameKey = QStringLiteral("positionKeyFrame");
    static inline const QString kRotateKeyFrameKey = QStringLiteral("rotateKeyFrame");
    static inline const QString kOpacityKeyFrameKey = QStringLiteral("opacityKeyFrame");
    static inline const QString kAudioLevelKeyFrameKey = QStringLiteral("audioLevelKeyFrame");
    static inline const QString kSpeedsKey = QStringLiteral("speeds");
    static inline const QString kTailorPointKeyFrameKey = QStringLiteral("tailorPointKeyFrame");

    // The frame grid of the master list.
    static constexpr int kDefaultFps = 30;

    QVKeyFramesParameter() = default;
    // Appends the entries of each key present; entries that are no point
    // dictionary are skipped. Times and values come back as they were saved.
    explicit QVKeyFramesParameter(const QVariantMap& info);

    QVariantMap parameterInfo() const;
    // Every list deep-copied (each point copied; a copied point shares its
    // sub-records with the original); isShowKeyFrames is not carried.
    std::shared_ptr<QVKeyFramesParameter> copy() const;

    // --- Finding entries ---

    // The first entry, in list order, whose time matches to the tenth.
    static QVKeyFramesPointPtr currentParameterWithCurrentTime(double time, const QVKeyFramesPointList& list);
    // The entry with the greatest time more than 0.001 s before `time`
    // (never one at -1 s or before); the earlier entry wins a tie.
    static QVKeyFramesPointPtr previousParameterWithCurrentTime(double time,
                                                                const QVKeyFramesPointList& list);
    // The entry with the smallest time more than 0.001 s after `time`.
    static QVKeyFramesPointPtr nextParameterWithCurrentTime(double time, const QVKeyFramesPointList& list);
    // The first master entry of the kind whose frame text at `fps` matches.
    QVKeyFramesPointPtr fetchKeyframePointWithTime(double time, int fps, std::int64_t type) const;
    QVKeyFramesPointPtr fetchKeyframePointWithTime(double time, std::int64_t type) const
    {
        return fetchKeyframePointWithTime(time, kDefaultFps, type);
    }
    QVKeyFramesPointPtr fetchKeyframePointWithTime(double time) const
    {
        return fetchKeyframePointWithTime(time, kDefaultFps, CompositeAny);
    }
    // Hours, minutes, whole seconds and the frame number (the fraction times
    // `fps`, rounded) of `time`, put into `format`.
    static QString timeIntervalToString(float time, const char* format, int fps);

    // --- Removing ---

    // Removes a composite key frame, or one kind of it, with the matching
    // entries of the property lists. False when the master list does not
    // hold this very point.
    bool removeKeyframePoint(const QVKeyFramesPointPtr& point, std::int64_t type);
    bool removeKeyframePoint(const QVKeyFramesPointPtr& point)
    {
        return removeKeyframePoint(point, CompositeAny);
    }
    // Empties every list but the speed list.
    void clearKeyFrames();
    // Empties every list but the opacity and speed lists.
    void removeAllKeyValue();

    // --- Other operations ---

    // The distinct "%.1f" texts of the times of the property lists (anchor,
    // position, scale, rotation, opacity, volume, crop), first seen first.
    QStringList markTimesOfKeyFrame() const;
    // For the part of a split clip after the cut at `offset`: entries from
    // the offset on move earlier by it, earlier ones go; speeds stay.
    void updateKeyframePointWithTime(double offset);

    static QVariantList convertValueToString(const QVKeyFramesPointList& list);
    static QVKeyFramesPointList convertStringToValue(const QVariantList& list);
    static QVKeyFramesPointList deepCopyArray(const QVKeyFramesPointList& list);

    // The list of a property type (1-6, 9), or none for other types.
    QVKeyFramesPointList* listForType(std::int64_t type);
    const QVKeyFramesPointList* listForType(std::int64_t type) const;

    QVKeyFramesPointList& keyframePoints() { return m_keyframePoints; }
    const QVKeyFramesPointList& keyframePoints() const { return m_keyframePoints; }
    void setKeyframePoints(QVKeyFramesPointList list) { m_keyframePoints = std::move(list); }
    QVKeyFramesPointList& anchorPointArray() { return m_anchorPointArray; }
    const QVKeyFramesPointList& anchorPointArray() const { return m_anchorPointArray; }
    void setAnchorPointArray(QVKeyFramesPointList list) { m_anchorPointArray = std::move(list); }
    QVKeyFramesPointList& positionArray() { return m_positionArray; }
    const QVKeyFramesPointList& positionArray() const { return m_positionArray; }
    void setPositionArray(QVKeyFramesPointList list) { m_positionArray = std::move(list); }
    QVKeyFramesPointList& scaleArray() { return m_scaleArray; }
    const QVKeyFramesPointList& scaleArray() const { return m_scaleArray; }
    void setScaleArray(QVKeyFramesPointList list) { m_scaleArray = std::move(list); }
    QVKeyFramesPointList& rotateArray() { return m_rotateArray; }
    const QVKeyFramesPointList& rotateArray() const { return m_rotateArray; }
    void setRotateArray(QVKeyFramesPointList list) { m_rotateArray = std::move(list); }
    QVKeyFramesPointList& opacityArray() { return m_opacityArray; }
    const QVKeyFramesPointList& opacityArray() const { return m_opacityArray; }
    void setOpacityArray(QVKeyFramesPointList list) { m_opacityArray = std::move(list); }
    QVKeyFramesPointList& audioLevelArray() { return m_audioLevelArray; }
    const QVKeyFramesPointList& audioLevelArray() const { return m_audioLevelArray; }
    void setAudioLevelArray(QVKeyFramesPointList list) { m_audioLevelArray = std::move(list); }
    QVKeyFramesPointList& speedArray() { return m_speedArray; }
    const QVKeyFramesPointList& speedArray() const { return m_speedArray; }
    void setSpeedArray(QVKeyFramesPointList list) { m_speedArray = std::move(list); }
    QVKeyFramesPointList& tailorArray() { return m_tailorArray; }
    const QVKeyFramesPointList& tailorArray() const { return m_tailorArray; }
    void setTailorArray(QVKeyFramesPointList list) { m_tailorArray = std::move(list); }
    bool isShowKeyFrames() const { return m_isShowKeyFrames; }
    void setIsShowKeyFrames(bool show) { m_isShowKeyFrames = show; }

private:
    QVKeyFramesPointList m_keyframePoints;
    QVKeyFramesPointList m_anchorPointArray;
    QVKeyFramesPointList m_positionArray;
    QVKeyFramesPointList m_scaleArray;
    QVKeyFramesPointList m_rotateArray;
    QVKeyFramesPointList m_opacityArray;
    QVKeyFramesPointList m_audioLevelArray;
    QVKeyFramesPointList m_speedArray;
    QVKeyFramesPointList m_tailorArray;
    bool m_isShowKeyFrames = false;
};

using QVKeyFramesParameterPtr = std::shared_ptr<QVKeyFramesParameter>;

} // namespace engine
