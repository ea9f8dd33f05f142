#pragma once

#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSketchParameter.h"
#include "engine/model/QVTextParameter.h"

#include <QPointF>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace engine {

// Everything a source (clip) keeps in its parameter file: its transform and
// sound settings used when no key frames exist, its speed, a few capability
// flags, a value of the editor's own, and five records - picture (render),
// key frames, text style, brush (sketch) and audio effects. The file is one
// flat dictionary: the records' keys and this record's own side by side.
//
// Main-thread model object, not thread-safe.
class QVSourceParameter
{
public:
    static inline const QString kAnchorPointKey = QStringLiteral("anchorPoint");
    static inline const QString kRotateKey = QStringLiteral("rotate");
    static inline const QString kOpacityKey = QStringLiteral("opacity");
    static inline const QString kIsSupportFilterKey = QStringLiteral("isSupportFilter");
    static inline const QString kIsSupportTransformKey = QStringLiteral("isSupportTransform");
    static inline const QString kIsSupportAnimationTextKey = QStringLiteral("isSupportAnimationText");
    static inline const QString kIsMuteKey = QStringLiteral("isMute");
    static inline const QString kIsEffectKey = QStringLiteral("isEffect");
    static inline const QString kCustomParameterKey = QStringLiteral("customParameter");
    static inline const QString kSpeedKey = QStringLiteral("speed");
    static inline const QString kVolumeKey = QStringLiteral("volume");

    // Called with the old and the new speed when the speed changes.
    using ChangedSpeedHandler = std::function<void(float oldSpeed, float newSpeed)>;

    // Speed 1 (with an empty speed list), opacity 1, volume 1, filters,
    // transform, text animation and effects allowed, sound on, new records.
    QVSourceParameter();
    // The records are read from the whole dictionary; this record's own keys
    // start from zeros (a missing flag reads as off). A missing speed, volume
    // or opacity - or a speed that is not above 0 - keeps 1, so a damaged file
    // never silences, hides or stops a clip. A stored speed replaces the
    // speed list with its single entry.
    explicit QVSourceParameter(const QVariantMap& info);

    QVariantMap parameterInfo() const;
    // Copies of the five records and every field; the same custom value; no
    // speed handler; the speed list reduced to the single entry of the speed.
    std::shared_ptr<QVSourceParameter> copy() const;

    double speed() const { return m_speed; }
    // Stores the speed; when it differs from the old one (taken in single
    // precision) tells the handler. In every case the speed list becomes the
    // single entry (time 0, value = the speed).
    void setSpeed(double speed);
    const ChangedSpeedHandler& changedSpeedHandler() const { return m_changedSpeedHandler; }
    void setChangedSpeedHandler(ChangedSpeedHandler handler) { m_changedSpeedHandler = std::move(handler); }

    const QVRenderParameterPtr& renderParameter() const { return m_renderParameter; }
    void setRenderParameter(QVRenderParameterPtr parameter) { m_renderParameter = std::move(parameter); }
    const QVKeyFramesParameterPtr& keyFramesParameter() const { return m_keyFramesParameter; }
    void setKeyFramesParameter(QVKeyFramesParameterPtr parameter)
    {
        m_keyFramesParameter = std::move(parameter);
    }
    const std::shared_ptr<QVTextParameter>& textParameter() const { return m_textParameter; }
    void setTextParameter(std::shared_ptr<QVTextParameter> parameter)
    {
        m_textParameter = std::move(parameter);
    }
    const std::shared_ptr<QVSketchParameter>& sketchParameter() const { return m_sketchParameter; }
    void setSketchParameter(std::shared_ptr<QVSketchParameter> parameter)
    {
        m_sketchParameter = std::move(parameter);
    }
    const std::shared_ptr<QVAudioRenderParameter>& audioRenderParameter() const
    {
        return m_audioRenderParameter;
    }
    void setAudioRenderParameter(std::shared_ptr<QVAudioRenderParameter> parameter)
    {
        m_audioRenderParameter = std::move(parameter);
    }

    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const QPointF& anchor) { m_anchorPoint = anchor; }
    float rotate() const { return m_rotate; }
    void setRotate(float degrees) { m_rotate = degrees; }
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    bool isSupportFilter() const { return m_isSupportFilter; }
    void setIsSupportFilter(bool support) { m_isSupportFilter = support; }
    bool isSupportTransform() const { return m_isSupportTransform; }
    void setIsSupportTransform(bool support) { m_isSupportTransform = support; }
    bool isSupportAnimationText() const { return m_isSupportAnimationText; }
    void setIsSupportAnimationText(bool support) { m_isSupportAnimationText = support; }
    bool isMute() const { return m_isMute; }
    void setIsMute(bool mute) { m_isMute = mute; }
    bool isEffect() const { return m_isEffect; }
    void setIsEffect(bool effect) { m_isEffect = effect; }
    // The editor's panels keep their own values here; stored and copied
    // unchanged, never read by the engine.
    QVariant customParameter() const { return m_customParameter; }
    void setCustomParameter(const QVariant& value) { m_customParameter = value; }

private:
    struct Bare
    {
    };
    explicit QVSourceParameter(Bare) {}

    QVRenderParameterPtr m_renderParameter;
    QVKeyFramesParameterPtr m_keyFramesParameter;
    std::shared_ptr<QVTextParameter> m_textParameter;
    std::shared_ptr<QVSketchParameter> m_sketchParameter;
    std::shared_ptr<QVAudioRenderParameter> m_audioRenderParameter;
    QPointF m_anchorPoint;
    float m_rotate = 0;
    float m_opacity = 0;
    double m_speed = 0;
    float m_volume = 0;
    bool m_isSupportFilter = false;
    bool m_isSupportTransform = false;
    bool m_isSupportAnimationText = false;
    bool m_isMute = false;
    bool m_isEffect = false;
    QVariant m_customParameter;
    ChangedSpeedHandler m_changedSpeedHandler;
};

using QVSourceParameterPtr = std::shared_ptr<QVSourceParameter>;

} // namespace engine
