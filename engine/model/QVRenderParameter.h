#pragma once

#include "engine/model/QVBackgroundFilter.h"
#include "engine/model/QVCropFilter.h"
#include "engine/model/KeyValueObservable.h"
#include "engine/model/QVRemoveBackgroundFilter.h"

#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

class QVSource;

// The picture settings of one clip: ten colour adjustments, each with its on
// flag; the mirror bits; the special-effect type; the clip's own filters; and
// the background, crop and background-removal descriptions. Its keys lie flat
// in the clip's parameter file beside those of the other parameter records.
//
// The clip's filters are filter sources, in the order the chains apply them,
// made from their stored records by the project's filter-source factory
// (QVProject::setFilterSourceFactory) and written back as their records.
//
// Observers of "mirrorType" hear every change of the mirror bits.
//
// Main-thread model object, not thread-safe.
class QVRenderParameter : public KeyValueObservable
{
public:
    static inline const QString kCropTypeKey = QStringLiteral("cropType");
    static inline const QString kCropRectKey = QStringLiteral("cropRect");
    static inline const QString kCropBeforeBaseFrameKey = QStringLiteral("cropBeforeBaseFrame");
    static inline const QString kMirrorTypeKey = QStringLiteral("mirrorType");
    static inline const QString kIsMirrorKey = QStringLiteral("isMirror");
    static inline const QString kBackgroundColorKey = QStringLiteral("backgroundColor");
    static inline const QString kBackgroundBlurRadiusKey = QStringLiteral("backgroundBlurRadius");
    static inline const QString kEnableBackGroundKey = QStringLiteral("enableBackGround");
    static inline const QString kFiltersKey = QStringLiteral("filters");
    static inline const QString kFilterTypeKey = QStringLiteral("filterType");
    static inline const QString kSpecialEffectTypeKey = QStringLiteral("specialEffectType");
    // Older files stored the special-effect type under this key.
    static inline const QString kSpecialEffectKey = QStringLiteral("specialEffect");
    static inline const QString kIsSupportColorTempKey = QStringLiteral("isSupportColorTemp");

    // Bits of mirrorType.
    enum MirrorBits : std::int64_t { HorizontalMirror = 1, VerticalMirror = 2 };

    using FilterList = QList<std::shared_ptr<QVSource>>;

    // Every flag off, every value 0 but highlight 1.0 and colour temperature
    // 5000, no filters, new descriptions.
    QVRenderParameter();
    // Starts from the defaults, then reads every flag and value whether its
    // key is present or not (missing or unreadable reads as off or 0).
    // Numbers are taken in single precision. The special-effect type is read
    // from "specialEffectType", from "specialEffect" when that is absent.
    explicit QVRenderParameter(const QVariantMap& info);
    static std::shared_ptr<QVRenderParameter> defaultRenderParameter();

    QVariantMap parameterInfo() const;
    // Carries every setting and copies of the crop and background
    // descriptions (not the background image); the filter list is a new list
    // of the same sources, so a change to a source shows in both. The removal
    // description starts anew.
    std::shared_ptr<QVRenderParameter> copy() const;

    bool isSupportHue() const { return m_isSupportHue; }
    void setIsSupportHue(bool on) { m_isSupportHue = on; }
    double hue() const { return m_hue; }
    void setHue(double value) { m_hue = value; }
    bool isSupportSaturation() const { return m_isSupportSaturation; }
    void setIsSupportSaturation(bool on) { m_isSupportSaturation = on; }
    double saturation() const { return m_saturation; }
    void setSaturation(double value) { m_saturation = value; }
    bool isSupportLightness() const { return m_isSupportLightness; }
    void setIsSupportLightness(bool on) { m_isSupportLightness = on; }
    double lightness() const { return m_lightness; }
    void setLightness(double value) { m_lightness = value; }
    bool isSupportBrightness() const { return m_isSupportBrightness; }
    void setIsSupportBrightness(bool on) { m_isSupportBrightness = on; }
    double brightness() const { return m_brightness; }
    void setBrightness(double value) { m_brightness = value; }
    bool isSupportContrast() const { return m_isSupportContrast; }
    void setIsSupportContrast(bool on) { m_isSupportContrast = on; }
    double contrast() const { return m_contrast; }
    void setContrast(double value) { m_contrast = value; }
    bool isSupportSharpen() const { return m_isSupportSharpen; }
    void setIsSupportSharpen(bool on) { m_isSupportSharpen = on; }
    double sharpen() const { return m_sharpen; }
    void setSharpen(double value) { m_sharpen = value; }
    bool isSupportShadow() const { return m_isSupportShadow; }
    void setIsSupportShadow(bool on) { m_isSupportShadow = on; }
    double shadow() const { return m_shadow; }
    void setShadow(double value) { m_shadow = value; }
    bool isSupportHighlight() const { return m_isSupportHighlight; }
    void setIsSupportHighlight(bool on) { m_isSupportHighlight = on; }
    double highlight() const { return m_highlight; }
    void setHighlight(double value) { m_highlight = value; }
    // Any value but 0 means on.
    double isSupportColorTemp() const { return m_isSupportColorTemp; }
    void setIsSupportColorTemp(double on) { m_isSupportColorTemp = on; }
    double colorTemp() const { return m_colorTemp; }
    void setColorTemp(double value) { m_colorTemp = value; }
    bool isSupportTint() const { return m_isSupportTint; }
    void setIsSupportTint(bool on) { m_isSupportTint = on; }
    double tint() const { return m_tint; }
    void setTint(double value) { m_tint = value; }

    std::int32_t specialEffectType() const { return m_specialEffectType; }
    // Observers of "specialEffectType" hear every set.
    void setSpecialEffectType(std::int32_t type);
    // The special-effect codes that draw particles over the picture: 1 to 8.
    static bool isParticleEffectWithType(std::int32_t type) { return std::uint32_t(type) - 1 < 8; }
    std::int64_t mirrorType() const { return m_mirrorType; }
    void setMirrorType(std::int64_t bits);
    bool isHorizontalMirror() const { return m_mirrorType & HorizontalMirror; }
    void setIsHorizontalMirror(bool on);
    bool isVerticalMirror() const { return m_mirrorType & VerticalMirror; }
    void setIsVerticalMirror(bool on);

    // A value of the owner's choosing; copied, never stored.
    QVariant customParameter() const { return m_customParameter; }
    void setCustomParameter(const QVariant& value) { m_customParameter = value; }
    const FilterList& filters() const { return m_filters; }
    FilterList& filters() { return m_filters; }
    void setFilters(const FilterList& filters) { m_filters = filters; }

    const std::shared_ptr<QVRemoveBackgroundFilter>& removeBGFilter() const { return m_removeBGFilter; }
    void setRemoveBGFilter(std::shared_ptr<QVRemoveBackgroundFilter> filter)
    {
        m_removeBGFilter = std::move(filter);
    }
    const std::shared_ptr<QVBackgroundFilter>& backgroundFilter() const { return m_backgroundFilter; }
    void setBackgroundFilter(std::shared_ptr<QVBackgroundFilter> filter)
    {
        m_backgroundFilter = std::move(filter);
    }
    const std::shared_ptr<QVCropFilter>& cropFilter() const { return m_cropFilter; }
    void setCropFilter(std::shared_ptr<QVCropFilter> filter) { m_cropFilter = std::move(filter); }

private:
    // A colour adjustment: its flag and value keys and fields.
    struct Adjustment
    {
        QString flagKey;
        QString valueKey;
        bool QVRenderParameter::*flag;
        double QVRenderParameter::*value;
    };
    static const std::array<Adjustment, 9>& adjustments();

    bool m_isSupportHue = false;
    double m_hue = 0;
    bool m_isSupportSaturation = false;
    double m_saturation = 0;
    bool m_isSupportLightness = false;
    double m_lightness = 0;
    bool m_isSupportBrightness = false;
    double m_brightness = 0;
    bool m_isSupportContrast = false;
    double m_contrast = 0;
    bool m_isSupportSharpen = false;
    double m_sharpen = 0;
    bool m_isSupportShadow = false;
    double m_shadow = 0;
    bool m_isSupportHighlight = false;
    double m_highlight = 1.0;
    double m_isSupportColorTemp = 0;
    double m_colorTemp = 5000;
    bool m_isSupportTint = false;
    double m_tint = 0;
    std::int32_t m_specialEffectType = 0;
    std::int64_t m_mirrorType = 0;
    QVariant m_customParameter;
    FilterList m_filters;
    std::shared_ptr<QVRemoveBackgroundFilter> m_removeBGFilter = std::make_shared<QVRemoveBackgroundFilter>();
    std::shared_ptr<QVBackgroundFilter> m_backgroundFilter = std::make_shared<QVBackgroundFilter>();
    std::shared_ptr<QVCropFilter> m_cropFilter = std::make_shared<QVCropFilter>();
};

using QVRenderParameterPtr = std::shared_ptr<QVRenderParameter>;

} // namespace engine
