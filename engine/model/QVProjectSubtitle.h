#pragma once

#include "engine/model/ZTSubtitle.h"

#include <QColor>
#include <QFont>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// The subtitle file a project shows over its preview and burns into exports,
// with the look of its text. Saved under "subtitle" of the project record.
//
// Fonts are kept by family name, whether or not the family is installed
// here: drawing falls back to a similar face and the name survives a save.
// Main-thread model object, not thread-safe.
class QVProjectSubtitle
{
public:
    // Values of `alignmentType`: where the line sits.
    enum Alignment : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

    static inline const QString kFilePathKey = QStringLiteral("filePath");
    static inline const QString kColorKey = QStringLiteral("color");
    static inline const QString kFontNameKey = QStringLiteral("fontName");
    static inline const QString kFontSizeKey = QStringLiteral("fontSize");
    static inline const QString kAlignmentTypeKey = QStringLiteral("alignmentType");
    static inline const QString kAlphaValueKey = QStringLiteral("alphaValue");

    // No file; Arial at 30 points, opaque white, at the bottom.
    QVProjectSubtitle();
    // Rebuilds saved settings (and reads the document again). Starts from
    // nothing: a missing colour or font stays none, a missing alignment is 0
    // (top), a missing opacity is 1.
    explicit QVProjectSubtitle(const QVariantMap& info);

    QVariantMap info() const;

    QString filePath() const { return m_filePath; }
    // Stores the path and reads the document from it (none for a path whose
    // extension is not a subtitle one).
    void setFilePath(const QString& path);
    ZTSubtitlePtr model() const { return m_model; }
    void setModel(ZTSubtitlePtr model) { m_model = std::move(model); }
    std::optional<QFont> font() const { return m_font; }
    void setFont(const std::optional<QFont>& font) { m_font = font; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    // Drawn in place of the colour's own alpha.
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    std::int32_t alignmentType() const { return m_alignmentType; }
    void setAlignmentType(std::int32_t type) { m_alignmentType = type; }
    // Factor on the point size for rendering at another size (export sets it
    // before burning in); never saved.
    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }

private:
    QString m_filePath;
    ZTSubtitlePtr m_model;
    std::optional<QFont> m_font;
    QColor m_color;
    float m_alpha = 1.0f;
    std::int32_t m_alignmentType = Bottom;
    float m_scale = 0;
};

} // namespace engine
