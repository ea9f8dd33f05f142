#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

// The settings of one drawing tool of a project's brush set. Its dictionary
// holds every value as text: the type as a whole number, size and opacity
// with one decimal. The image name is only kept in memory. Main-thread model
// object, not thread-safe.
class QVBrushItem
{
public:
    static inline const QString kBrushTypeKey = QStringLiteral("brushType");
    static inline const QString kColorHexStringKey = QStringLiteral("colorHexString");
    static inline const QString kSizeKey = QStringLiteral("size");
    static inline const QString kOpacityKey = QStringLiteral("opacity");

    // Type 0, white ("ffffff"), size 10, opacity 1.
    QVBrushItem();
    // Starts from zeros, not from the defaults: a missing or unreadable
    // number reads as 0, a missing colour text as no colour (a null string).
    // Size and opacity are read in single precision.
    explicit QVBrushItem(const QVariantMap& brushItemInfo);

    // The colour entry is left out when there is no colour text.
    QVariantMap brushItemInfo() const;
    // Takes everything but the image name.
    std::shared_ptr<QVBrushItem> copy() const;

    std::int64_t brushType() const { return m_brushType; }
    void setBrushType(std::int64_t type) { m_brushType = type; }
    QString colorHexString() const { return m_colorHexString; }
    void setColorHexString(const QString& text) { m_colorHexString = text; }
    double size() const { return m_size; }
    void setSize(double size) { m_size = size; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    QString brushImageName() const { return m_brushImageName; }
    void setBrushImageName(const QString& name) { m_brushImageName = name; }

private:
    std::int64_t m_brushType = 0;
    QString m_colorHexString;
    double m_size = 0;
    double m_opacity = 0;
    QString m_brushImageName;
};

} // namespace engine
