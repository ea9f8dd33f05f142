#pragma once

#include <QSizeF>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

// A project's output frame size: either an explicit custom size or one
// derived from a resolution code (which fixes the short side) and an aspect
// code (which fixes the proportion).
//
// Resolution codes: 0 baseWidth, 1 320, 2 480, 3 540, 4 720, 5 1080, 6 1200,
// 7 and 8 1920, 9 2160, others 1920. Aspect codes: 0 and 12 custom
// (customAspect), 2 16:9, 3 9:16, 4 4:3, 5 3:4, 6 2:3, 8 4:5, 10 21:9,
// 11 9:21, others 1:1.
//
// Stored in the project file under "aspectRatio". Main-thread model object,
// not thread-safe.
class QVAspectRatio
{
public:
    static inline const QString kBaseWidthKey = QStringLiteral("baseWidth");
    static inline const QString kCustomScaleKey = QStringLiteral("customScale");
    static inline const QString kAspectRatioTypeKey = QStringLiteral("aspectRatioType");
    static inline const QString kResolutionTypeKey = QStringLiteral("resolutionType");
    static inline const QString kIsCustomVideoSizeKey = QStringLiteral("isCustomVideoSize");
    static inline const QString kCustomVideoSizeKey = QStringLiteral("customVideoSize");
    static constexpr double kDefaultBaseWidth = 1920;

    // Resolution 8, aspect 0 with customAspect 1.0, base width 1920, custom
    // size 1920 x 1080 not in use: 1920 x 1920.
    QVAspectRatio();
    // Starts from all zeros (not from the defaults above), so a missing key
    // reads as 0, NO or a zero size; only a missing base width (1920) or
    // custom proportion (1.0) keeps its default. The custom flag is applied
    // last.
    explicit QVAspectRatio(const QVariantMap& info);

    QVariantMap aspectRatioInfo() const;
    // Applies the fields through their setters, the custom flag last;
    // videoCreatSizeType is not carried.
    std::shared_ptr<QVAspectRatio> copy() const;

    QSizeF videoSize() const;
    double fetchVideoWidth() const;
    QSizeF fetchVideoSizeWithWidth(double shortSide) const;
    // The fixed size of a creation preset: 0 1080 x 1920, 1 1600 x 1200,
    // 2 1280 x 720, 3 1920 x 1080, others zero.
    static QSizeF fetchSizeWithCreatType(std::int64_t type);

    bool isCustomVideoSize() const { return m_isCustomVideoSize; }
    void setIsCustomVideoSize(bool custom) { m_isCustomVideoSize = custom; }
    std::int64_t aspectRatioType() const { return m_aspectRatioType; }
    // Code 12 also turns the custom size off.
    void setAspectRatioType(std::int64_t type);
    double customAspect() const { return m_customAspect; }
    void setCustomAspect(double aspect) { m_customAspect = aspect; }
    std::int64_t resolutionType() const { return m_resolutionType; }
    // Code 0 also turns the custom size off.
    void setResolutionType(std::int64_t type);
    double baseWidth() const { return m_baseWidth; }
    void setBaseWidth(double width) { m_baseWidth = width; }
    std::int64_t videoCreatSizeType() const { return m_videoCreatSizeType; }
    // Presets 0-3 also set the resolution and aspect codes; others are only
    // stored.
    void setVideoCreatSizeType(std::int64_t type);
    QSizeF customVideoSize() const { return m_customVideoSize; }
    void setCustomVideoSize(const QSizeF& size) { m_customVideoSize = size; }

private:
    struct Zeroed
    {
    };
    explicit QVAspectRatio(Zeroed) {}

    bool m_isCustomVideoSize = false;
    std::int64_t m_aspectRatioType = 0;
    double m_customAspect = 0;
    std::int64_t m_resolutionType = 0;
    double m_baseWidth = 0;
    std::int64_t m_videoCreatSizeType = 0;
    QSizeF m_customVideoSize{0, 0};
};

} // namespace engine
