#pragma once

#include "engine/model/KeyValueObservable.h"

#include <QColor>
#include <QFont>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// The look of a text overlay: font, colours, outline, spacing, alignment,
// opacity and underline. One of the records of a source's parameters; its
// keys lie flat in the source's parameter file. An invalid QColor stands for
// no colour, an empty optional for no font.
//
// Observable: each setter tells the observers of its property's name
// ("textFont", "textColor", ...) with the old and new values.
//
// Main-thread model object, not thread-safe.
class QVTextParameter : public KeyValueObservable
{
public:
    // The property name of the font, which the file keeps as name and size.
    static inline const QString kTextFontKey = QStringLiteral("textFont");
    static inline const QString kTextFontNameKey = QStringLiteral("textFontName");
    static inline const QString kTextFontSizeKey = QStringLiteral("textFontSize");
    static inline const QString kTextColorKey = QStringLiteral("textColor");
    static inline const QString kTextAligmentKey = QStringLiteral("textAligment");
    static inline const QString kFieldColorKey = QStringLiteral("fieldColor");
    static inline const QString kOutlineColorKey = QStringLiteral("outlineColor");
    static inline const QString kKernKey = QStringLiteral("kern");
    static inline const QString kLineSpacingKey = QStringLiteral("lineSpacing");
    static inline const QString kThicknessKey = QStringLiteral("thickness");
    static inline const QString kTextOpacityKey = QStringLiteral("textOpacity");
    static inline const QString kTextAttributedKey = QStringLiteral("textAttributed");
    static inline const QString kTextAttributeEnabledKey = QStringLiteral("textAttributeEnabled");
    static inline const QString kTextStrokeEnabledKey = QStringLiteral("textStrokeEnabled");
    static inline const QString kTextBackgroundEnabledKey = QStringLiteral("textBackgroundEnabled");

    // Alignment codes of `textAligment`.
    enum Alignment : std::int64_t { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
    // The decoration code that underlines.
    static constexpr std::int64_t kUnderline = 2;

    // "Helvetica" 18 pt, white text, clear background and outline, outline
    // thickness 0.5, opacity 1, decoration switch on.
    QVTextParameter();
    // Every key is read whether present or not: a missing colour gives no
    // colour, a missing number 0, a missing switch false. The font is the one
    // named at the stored size, or "Helvetica" 18 pt without a name or size.
    explicit QVTextParameter(const QVariantMap& info);

    // Absent values (no font name, no colour) leave their key out; without a
    // font the size is written as 0.
    QVariantMap parameterInfo() const;
    std::shared_ptr<QVTextParameter> copy() const;
    // Takes every field of `other`, telling the observers of each.
    void replaceParameterInfo(const QVTextParameter& other);

    // The default font: "Helvetica" at `pointSize`.
    static QFont defaultFont(double pointSize = 18);

    const std::optional<QFont>& textFont() const { return m_textFont; }
    void setTextFont(std::optional<QFont> font);
    std::int64_t textAligment() const { return m_textAligment; }
    void setTextAligment(std::int64_t alignment);
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing);
    double kern() const { return m_kern; }
    void setKern(double kern);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor fieldColor() const { return m_fieldColor; }
    void setFieldColor(const QColor& color);
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor& color);
    double thickness() const { return m_thickness; }
    void setThickness(double thickness);
    double textOpacity() const { return m_textOpacity; }
    void setTextOpacity(double opacity);
    std::int64_t textAttributed() const { return m_textAttributed; }
    void setTextAttributed(std::int64_t decoration);
    bool textAttributeEnabled() const { return m_textAttributeEnabled; }
    void setTextAttributeEnabled(bool enabled);
    bool textStrokeEnabled() const { return m_textStrokeEnabled; }
    void setTextStrokeEnabled(bool enabled);
    bool textBackgroundEnabled() const { return m_textBackgroundEnabled; }
    void setTextBackgroundEnabled(bool enabled);

private:
    // Stores `value` in `field` and tells the observers of `key`.
    template <typename T>
    void changeValue(T& field, T value, const QString& key);

    std::optional<QFont> m_textFont;
    std::int64_t m_textAligment = Left;
    double m_lineSpacing = 0;
    double m_kern = 0;
    QColor m_textColor;
    QColor m_fieldColor;
    QColor m_outlineColor;
    double m_thickness = 0;
    double m_textOpacity = 0;
    std::int64_t m_textAttributed = 0;
    bool m_textAttributeEnabled = false;
    bool m_textStrokeEnabled = false;
    bool m_textBackgroundEnabled = false;
};

} // namespace engine
