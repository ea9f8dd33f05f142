#pragma once

#include "engine/model/KeyValueObservable.h"

#include <QColor>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

// The brush of a drawing source: type, size, opacity and colour. One of the
// records of a source's parameters; its keys lie flat in the parameter file.
// An invalid QColor stands for no colour. Each setter reports the change of
// its key to the parameter's observers (the drawing surface follows them).
// Main-thread model object, not thread-safe.
class QVSketchParameter : public KeyValueObservable
{
public:
    static inline const QString kBrushColorKey = QStringLiteral("brushColor");
    static inline const QString kBrushSizeKey = QStringLiteral("brushSize");
    static inline const QString kBrushOpacityKey = QStringLiteral("brushOpacity");
    static inline const QString kBrushTypeKey = QStringLiteral("brushType");

    // Type 0, size 32, opacity 1, black.
    QVSketchParameter() = default;
    // Every field is read: a missing or short colour gives no colour, missing
    // numbers 0.
    explicit QVSketchParameter(const QVariantMap& info);

    // The colour as "#RRGGBBAA", left out when there is none.
    QVariantMap parameterInfo() const;
    std::shared_ptr<QVSketchParameter> copy() const;

    std::int64_t brushType() const { return m_brushType; }
    void setBrushType(std::int64_t type);
    double brushSize() const { return m_brushSize; }
    void setBrushSize(double size);
    double brushOpacity() const { return m_brushOpacity; }
    void setBrushOpacity(double opacity);
    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor& color);

private:
    std::int64_t m_brushType = 0;
    double m_brushSize = 32.0;
    double m_brushOpacity = 1.0;
    QColor m_brushColor{Qt::black};
};

} // namespace engine
