#pragma once

#include "engine/metal/QVMetalImageOutput.h"
#include "engine/model/QVSource.h"
#include "engine/render/VitrelFilterTypes.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <variant>

namespace engine {

// A filter over a span of project time (source kind 5): an item on one of
// the project's filter tracks, or an entry of one clip's filter list. It
// carries a filter type number (the effect catalogue's), an intensity for
// the colour looks and an aspect ratio for the timed effects, reads and
// writes its record (a dictionary), and builds its live filter for the
// rendering path in use.
//
// The kinds with parameters of their own (blurs, mask, mosaic, lightness,
// custom lookup, timed effects) derive from it; filterWithType and
// filterWithParameter pick the kind for a type.
//
// Model object of one thread at a time; fetchFilterObject runs on the thread
// that renders.
class QVFilterSource : public QVSource
{
public:
    static inline const QString kFilterTypeKey = QStringLiteral("filterType");
    static inline const QString kIntensityKey = QStringLiteral("intensity");
    static inline const QString kAspectRatioKey = QStringLiteral("aspectRatio");

    // The live filter for the path in use: one compute node, or the OpenGL
    // chain's filters in chain order.
    using FilterObject = std::variant<QVMetalImageOutputPtr, VitrelFilterList>;

    // Creation values; made through the factories (which also call init).
    QVFilterSource() = default;

    // A new source of the kind for the type, with that filter type.
    static std::shared_ptr<QVFilterSource> filterWithType(std::int32_t filterType);
    // A new source of the kind named by the record's "filterType", read from
    // the record; a mosaic read so gets the filter sub-kind.
    static std::shared_ptr<QVFilterSource> filterWithParameter(const QVariantMap& record);

    // A new identity, source kind 5.
    void init() override;
    std::int32_t sourceType() const override { return FilterSource; }

    // The record: start, duration, track, type, intensity, aspect ratio and
    // identifier; each kind adds its own keys.
    virtual QVariantMap filterParameter() const;
    // Reads the base keys (start and duration as saved, intensity and aspect
    // ratio in single precision, a missing one as 0); each kind reads its own
    // keys after them.
    virtual void readParameter(const QVariantMap& record);
    QVariantMap filterParameterInfo() const override { return filterParameter(); }

    // The live filter for the path chosen now (QVVideoGeneral::isSupportMetal).
    // On the compute path the node is made once and kept (filterObj): a kind
    // sets it from its fields at every fetch; the base hands the colour looks
    // the intensity. Without a device the node is none. On the OpenGL path
    // every fetch makes a new list; kinds without an OpenGL form give an
    // empty one.
    FilterObject fetchFilterObject();

    // The adjustable parameters of the kind (name, range, current value),
    // built afresh; none for the base.
    virtual QVariantList customParameters() const { return {}; }
    // The timed effects keep the value as their aspect ratio; others ignore it.
    virtual void updateVideoEffectAspectRatio(float aspectRatio) { Q_UNUSED(aspectRatio) }

    std::int32_t filterType() const { return m_filterType; }
    void setFilterType(std::int32_t type) { m_filterType = type; }
    float intensity() const { return m_intensity; }
    void setIntensity(float intensity) { m_intensity = intensity; }
    float aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(float aspectRatio) { m_aspectRatio = aspectRatio; }
    // Held with the source; neither recorded nor copied.
    float effectDuration() const { return m_effectDuration; }
    void setEffectDuration(float duration) { m_effectDuration = duration; }
    // The compute node the last fetch built; clearing it makes the next
    // fetch build anew.
    const QVMetalImageOutputPtr& filterObj() const { return m_filterObj; }
    void setFilterObj(QVMetalImageOutputPtr node) { m_filterObj = std::move(node); }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    // Carries start, duration, type, intensity and aspect ratio; not the
    // live filter or the effect duration.
    void copyInto(QVSource& copy) override;

    // The two halves of fetchFilterObject.
    virtual QVMetalImageOutputPtr fetchMetalFilter();
    virtual VitrelFilterList fetchVitrelFilters();

    // The kind's own node: made into `field` when it is empty (none without
    // a device), then kept as the live filter.
    template <class Node> std::shared_ptr<Node> keptNode(std::shared_ptr<Node>& field)
    {
        if (!field)
            field = QVMetalImageOutput::make<Node>();
        m_filterObj = field;
        return field;
    }

private:
    std::int32_t m_filterType = 0;
    float m_intensity = 1.0f;
    float m_aspectRatio = 1.0f;
    float m_effectDuration = 0;
    QVMetalImageOutputPtr m_filterObj;
};

using QVFilterSourcePtr = std::shared_ptr<QVFilterSource>;

// The kinds that render on the compute path only: on the OpenGL path they
// give an empty list, so that the chain passes the picture on unchanged.
class ComputeOnlyFilterSource : public QVFilterSource
{
protected:
    VitrelFilterList fetchVitrelFilters() override { return {}; }
};

} // namespace engine
