#include "engine/model/QVRenderParameter.h"

#include "engine/model/GeometryStrings.h"
#include "engine/model/PVGeneral.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVRenderParameter::QVRenderParameter() = default;

std::shared_ptr<QVRenderParameter> QVRenderParameter::defaultRenderParameter()
{
    return std::make_shared<QVRenderParameter>();
}

const std::array<QVRenderParameter::Adjustment, 9>& QVRenderParameter::adjustments()
{
    static const std::array<Adjustment, 9> table = {{
        {"isSupportHue", "hue", &QVRenderParameter::m_isSupportHue, &QVRenderParameter::m_hue},
        {"isSupportSaturation", "saturation", &QVRenderParameter::m_isSupportSaturation,
         &QVRenderParameter::m_saturation},
        {"isSupportLightness", "lightness", &QVRenderParameter::m_isSupportLightness,
         &QVRenderParameter::m_lightness},
        {"isSupportBrightness", "brightness", &QVRenderParameter::m_isSupportBrightness,
         &QVRenderParameter::m_brightness},
        {"isSupportContrast", "contrast", &QVRenderParameter::m_isSupportContrast,
         &QVRenderParameter::m_contrast},
        {"isSupportSharpen", "sharpen", &QVRenderParameter::m_isSupportSharpen,
         &QVRenderParameter::m_sharpen},
        {"isSupportShadow", "shadow", &QVRenderParameter::m_isSupportShadow, &QVRenderParameter::m_shadow},
        {"isSupportHighlight", "highlight", &QVRenderParameter::m_isSupportHighlight,
         &QVRenderParameter::m_highlight},
        {"isSupportTint", "tint", &QVRenderParameter::m_isSupportTint, &QVRenderParameter::m_tint},
    }};
    return table;
}

QVRenderParameter::QVRenderParameter(const QVariantMap& info) : QVRenderParameter()
{
    for (const Adjustment& adjustment : adjustments()) {
        this->*adjustment.flag = platform::storedBool(info.value(adjustment.flagKey));
        this->*adjustment.value = platform::storedFloat(info.value(adjustment.valueKey));
    }
    m_isSupportColorTemp = platform::storedBool(info.value(kIsSupportColorTempKey)) ? 1.0 : 0.0;
    m_colorTemp = platform::storedFloat(info.value(QStringLiteral("colorTemp")));

    m_cropFilter->setCropType(std::int32_t(platform::storedInteger(info.value(kCropTypeKey))));
    // A rectangle that is not text is damaged: the crop keeps its defaults.
    if (info.value(kCropRectKey).typeId() == QMetaType::QString) {
        m_cropFilter->setCropRect(rectValue(info.value(kCropRectKey).toString()));
        m_cropFilter->setCropBeforeBaseFrame(
            rectValue(platform::storedString(info.value(kCropBeforeBaseFrameKey))));
    }

    if (platform::storedBool(info.value(kIsMirrorKey)))
        m_mirrorType = HorizontalMirror;
    else if (info.contains(kMirrorTypeKey))
        m_mirrorType = platform::storedInteger(info.value(kMirrorTypeKey));

    m_backgroundFilter->setColor(
        PVGeneral::colorWithHexString(platform::storedString(info.value(kBackgroundColorKey))));
    m_backgroundFilter->setBlurRadius(platform::storedFloat(info.value(kBackgroundBlurRadiusKey)));
    m_backgroundFilter->setEnableBackGround(platform::storedBool(info.value(kEnableBackGroundKey)));

    const QString effectKey =
        info.contains(kSpecialEffectTypeKey) ? kSpecialEffectTypeKey : kSpecialEffectKey;
    m_specialEffectType = std::int32_t(platform::storedInteger(info.value(effectKey)));

    // A bare filter type stands for a plain filter of that type, ahead of the
    // listed ones.
    if (info.contains(kFilterTypeKey))
        m_filters << QVProject::filterSourceWithInfo(
            {{kFilterTypeKey, qlonglong(platform::storedInteger(info.value(kFilterTypeKey)))}});
    for (const QVariant& record : info.value(kFiltersKey).toList()) {
        if (record.typeId() == QMetaType::QVariantMap)
            m_filters << QVProject::filterSourceWithInfo(record.toMap());
    }
}

QVariantMap QVRenderParameter::parameterInfo() const
{
    QVariantMap info;
    for (const Adjustment& adjustment : adjustments()) {
        info.insert(adjustment.flagKey, this->*adjustment.flag);
        info.insert(adjustment.valueKey, this->*adjustment.value);
    }
    info.insert(kIsSupportColorTempKey, m_isSupportColorTemp);
    info.insert(QStringLiteral("colorTemp"), m_colorTemp);
    info.insert(kCropTypeKey, qulonglong(std::uint32_t(m_cropFilter->cropType())));
    if (m_cropFilter->cropType() != 0) {
        info.insert(kCropRectKey, stringFromRect(m_cropFilter->cropRect()));
        info.insert(kCropBeforeBaseFrameKey, stringFromRect(m_cropFilter->cropBeforeBaseFrame()));
    }
    info.insert(kMirrorTypeKey, qlonglong(m_mirrorType));
    const QString background = PVGeneral::hexStringWithAlphaColor(m_backgroundFilter->color());
    if (!background.isEmpty())
        info.insert(kBackgroundColorKey, background);
    info.insert(kBackgroundBlurRadiusKey, m_backgroundFilter->blurRadius());
    info.insert(kEnableBackGroundKey, m_backgroundFilter->enableBackGround());
    info.insert(kSpecialEffectTypeKey, qulonglong(std::uint32_t(m_specialEffectType)));
    QVariantList records;
    for (const std::shared_ptr<QVSource>& filter : m_filters)
        records << filter->filterParameterInfo();
    info.insert(kFiltersKey, records);
    return info;
}

std::shared_ptr<QVRenderParameter> QVRenderParameter::copy() const
{
    auto copy = std::make_shared<QVRenderParameter>(*this);
    copy->m_cropFilter = std::make_shared<QVCropFilter>(*m_cropFilter);
    auto background = std::make_shared<QVBackgroundFilter>();
    background->setColor(m_backgroundFilter->color());
    background->setBlurRadius(m_backgroundFilter->blurRadius());
    background->setEnableBackGround(m_backgroundFilter->enableBackGround());
    copy->m_backgroundFilter = background;
    copy->m_removeBGFilter = std::make_shared<QVRemoveBackgroundFilter>();
    return copy;
}

void QVRenderParameter::setSpecialEffectType(std::int32_t type)
{
    const std::int32_t old = m_specialEffectType;
    m_specialEffectType = type;
    didChangeValueForKey(kSpecialEffectTypeKey, old, type);
}

void QVRenderParameter::setMirrorType(std::int64_t bits)
{
    const std::int64_t old = m_mirrorType;
    m_mirrorType = bits;
    didChangeValueForKey(kMirrorTypeKey, qlonglong(old), qlonglong(bits));
}

void QVRenderParameter::setIsHorizontalMirror(bool on)
{
    setMirrorType(on ? (m_mirrorType | HorizontalMirror) : (m_mirrorType & ~std::int64_t(HorizontalMirror)));
}

void QVRenderParameter::setIsVerticalMirror(bool on)
{
    setMirrorType(on ? (m_mirrorType | VerticalMirror) : (m_mirrorType & ~std::int64_t(VerticalMirror)));
}

} // namespace engine
