#include "engine/model/QVAspectRatio.h"

#include "engine/model/GeometryStrings.h"

#include "platform/foundation/StoredValues.h"

#include <cmath>

namespace engine {

QVAspectRatio::QVAspectRatio()
    : m_customAspect(1.0), m_resolutionType(8), m_baseWidth(kDefaultBaseWidth), m_customVideoSize(1920, 1080)
{}

QVAspectRatio::QVAspectRatio(const QVariantMap& info) : QVAspectRatio(Zeroed{})
{
    // A stored record without a base width or a custom proportion keeps the
    // defaults: a zero-wide frame or a zero proportion would break every size.
    m_baseWidth = info.contains(kBaseWidthKey) ? double(platform::storedInteger(info.value(kBaseWidthKey)))
                                               : kDefaultBaseWidth;
    setAspectRatioType(platform::storedInteger(info.value(kAspectRatioTypeKey)));
    m_customVideoSize = sizeValue(info.value(kCustomVideoSizeKey).toString());
    m_customAspect =
        info.contains(kCustomScaleKey) ? double(platform::storedFloat(info.value(kCustomScaleKey))) : 1.0;
    setResolutionType(platform::storedInteger(info.value(kResolutionTypeKey)));
    m_isCustomVideoSize = platform::storedBool(info.value(kIsCustomVideoSizeKey));
}

QVariantMap QVAspectRatio::aspectRatioInfo() const
{
    return {
        {kBaseWidthKey, m_baseWidth},
        {kCustomScaleKey, m_customAspect},
        {kAspectRatioTypeKey, qlonglong(m_aspectRatioType)},
        {kResolutionTypeKey, qlonglong(m_resolutionType)},
        {kIsCustomVideoSizeKey, m_isCustomVideoSize},
        {kCustomVideoSizeKey, stringFromSize(m_customVideoSize)},
    };
}

std::shared_ptr<QVAspectRatio> QVAspectRatio::copy() const
{
    auto copy = std::make_shared<QVAspectRatio>();
    copy->setCustomVideoSize(m_customVideoSize);
    copy->setBaseWidth(m_baseWidth);
    copy->setAspectRatioType(m_aspectRatioType);
    copy->setCustomAspect(m_customAspect);
    copy->setResolutionType(m_resolutionType);
    copy->setIsCustomVideoSize(m_isCustomVideoSize);
    return copy;
}

QSizeF QVAspectRatio::videoSize() const
{
    return m_isCustomVideoSize ? m_customVideoSize : fetchVideoSizeWithWidth(fetchVideoWidth());
}

double QVAspectRatio::fetchVideoWidth() const
{
    switch (m_resolutionType) {
    case 0:
        return m_baseWidth;
    case 1:
        return 320;
    case 2:
        return 480;
    case 3:
        return 540;
    case 4:
        return 720;
    case 5:
        return 1080;
    case 6:
        return 1200;
    case 9:
        return 2160;
    default:
        return 1920;
    }
}

QSizeF QVAspectRatio::fetchVideoSizeWithWidth(double s) const
{
    switch (m_aspectRatioType) {
    case 0:
    case 12: {
        // A proportion that is not positive is taken as square rather than
        // dividing by it.
        const double a = m_customAspect > 0 ? m_customAspect : 1.0;
        return a >= 1 ? QSizeF(std::ceil(a * s), s) : QSizeF(s, std::ceil(s / a));
    }
    case 2:
        return {s / 9 * 16, s};
    case 3:
        return {s, s / 9 * 16};
    case 4:
        return {s / 3 * 4, s};
    case 5:
        return {s, s / 3 * 4};
    case 6:
        return {s, 0.5 * s * 3};
    case 8:
        return {s, 0.25 * s * 5};
    case 10:
        return {s / 9 * 21, s};
    case 11:
        return {s, s / 9 * 21};
    default:
        return {s, s};
    }
}

QSizeF QVAspectRatio::fetchSizeWithCreatType(std::int64_t type)
{
    switch (type) {
    case 0:
        return {1080, 1920};
    case 1:
        return {1600, 1200};
    case 2:
        return {1280, 720};
    case 3:
        return {1920, 1080};
    default:
        return {0, 0};
    }
}

void QVAspectRatio::setAspectRatioType(std::int64_t type)
{
    m_aspectRatioType = type;
    if (type == 12)
        m_isCustomVideoSize = false;
}

void QVAspectRatio::setResolutionType(std::int64_t type)
{
    m_resolutionType = type;
    if (type == 0)
        m_isCustomVideoSize = false;
}

void QVAspectRatio::setVideoCreatSizeType(std::int64_t type)
{
    m_videoCreatSizeType = type;
    // Each preset names a resolution and an aspect code.
    static const std::int64_t presets[4][2] = {{5, 3}, {5, 4}, {4, 2}, {5, 2}};
    if (type >= 0 && type < 4) {
        setResolutionType(presets[type][0]);
        setAspectRatioType(presets[type][1]);
    }
}

} // namespace engine
