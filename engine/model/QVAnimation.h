#pragma once

#include "engine/model/KeyValueObservable.h"

#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// How an overlay animates on its own, apart from its key frames: kind 1
// entrance and exit, 2 a repeated loop, 3 a special text effect, 0 none.
// Each source keeps one under "animation" of its project-file entry.
//
// Observers of the kind, the entrance, exit and loop types and the pause hear
// every set of them.
//
// Main-thread model object, not thread-safe.
class QVAnimation : public KeyValueObservable
{
public:
    enum AnimationType : std::int64_t { None = 0, EntranceAndExit = 1, Cycle = 2, SpecialText = 3 };
    // The special text type that means "no special text".
    static constexpr std::int64_t kNoSpecialText = 14;

    static inline const QString kAnimationTypeKey = QStringLiteral("animationType");
    static inline const QString kInAnimationTypeBaseTypeKey = QStringLiteral("inAnimationTypeBaseType");
    static inline const QString kOutAnimationTypeBaseTypeKey = QStringLiteral("outAnimationTypeBaseType");
    static inline const QString kAnimationTypeCycleTypeKey = QStringLiteral("animationTypeCycleType");
    static inline const QString kSpecialTextTypeKey = QStringLiteral("specialTextType");
    static inline const QString kIsEntranceKey = QStringLiteral("isEntrance");
    static inline const QString kCycleAnimationDurationKey = QStringLiteral("cycleAnimationDuration");
    static inline const QString kInAnimationDurationKey = QStringLiteral("inAnimationDuration");
    static inline const QString kOutAnimationDurationKey = QStringLiteral("outAnimationDuration");
    static inline const QString kSpecialTextDurationKey = QStringLiteral("specialTextDuration");
    static inline const QString kIntervalDurationKey = QStringLiteral("intervalDuration");

    // No animation; every duration 1.0 s but the pause (0).
    QVAnimation();
    // Starts from zeros: a missing key reads as 0 or NO, durations included.
    explicit QVAnimation(const QVariantMap& info);

    QVariantMap animationInfo() const;
    // Takes every field through its getter, so the copy's kind is the
    // derived one.
    std::shared_ptr<QVAnimation> copy() const;

    // The stored kind, except 0 when no loop, entrance or exit is chosen and
    // the special text type is kNoSpecialText.
    std::int64_t animationType() const;
    void setAnimationType(std::int64_t type);

    // Progress (0-1) of the parts at time `t` from the source's start, for a
    // source `duration` long; none while that part does not run. A duration
    // of 0 counts as already finished (progress 1), never as a division.
    std::optional<double> entranceProgress(double t) const;
    std::optional<double> exitProgress(double t, double duration) const;
    double cycleProgress(double t) const;
    double specialTextProgress(double t) const;

    std::int64_t inAnimationTypeBaseType() const { return m_inAnimationTypeBaseType; }
    void setInAnimationTypeBaseType(std::int64_t type);
    std::int64_t outAnimationTypeBaseType() const { return m_outAnimationTypeBaseType; }
    void setOutAnimationTypeBaseType(std::int64_t type);
    std::int64_t animationTypeCycleType() const { return m_animationTypeCycleType; }
    void setAnimationTypeCycleType(std::int64_t type);
    std::int64_t specialTextType() const { return m_specialTextType; }
    void setSpecialTextType(std::int64_t type) { m_specialTextType = type; }
    bool isEntrance() const { return m_isEntrance; }
    void setIsEntrance(bool entrance) { m_isEntrance = entrance; }
    double inAnimationDuration() const { return m_inAnimationDuration; }
    void setInAnimationDuration(double seconds) { m_inAnimationDuration = seconds; }
    double outAnimationDuration() const { return m_outAnimationDuration; }
    void setOutAnimationDuration(double seconds) { m_outAnimationDuration = seconds; }
    double cycleAnimationDuration() const { return m_cycleAnimationDuration; }
    void setCycleAnimationDuration(double seconds) { m_cycleAnimationDuration = seconds; }
    double intervalDuration() const { return m_intervalDuration; }
    void setIntervalDuration(double seconds);
    double specialTextDuration() const { return m_specialTextDuration; }
    void setSpecialTextDuration(double seconds) { m_specialTextDuration = seconds; }

private:
    // Stores a type and tells the observers of `key`.
    void setType(std::int64_t& field, const QString& key, std::int64_t type);

    std::int64_t m_animationType = 0;
    std::int64_t m_inAnimationTypeBaseType = 0;
    std::int64_t m_outAnimationTypeBaseType = 0;
    std::int64_t m_animationTypeCycleType = 0;
    std::int64_t m_specialTextType = 0;
    bool m_isEntrance = false;
    double m_inAnimationDuration = 0;
    double m_outAnimationDuration = 0;
    double m_cycleAnimationDuration = 0;
    double m_intervalDuration = 0;
    double m_specialTextDuration = 0;
};

} // namespace engine
