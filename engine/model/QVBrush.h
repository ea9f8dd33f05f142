#pragma once

#include "engine/model/QVBrushItem.h"

#include <QVariantMap>

#include <memory>

namespace engine {

// A project's brush set: the settings of its five drawing tools. The project
// keeps the set as its dictionary under "brush" of its project file; this
// record reads and writes that dictionary. A tool that holds nothing is made
// with the default settings when it is first read, so every tool always has
// settings. Main-thread model object, not thread-safe.
class QVBrush
{
public:
    static inline const QString kPenKey = QStringLiteral("pen");
    static inline const QString kPencilKey = QStringLiteral("pencil");
    static inline const QString kEraserKey = QStringLiteral("eraser");
    static inline const QString kMarkerKey = QStringLiteral("marker");
    static inline const QString kBrushKey = QStringLiteral("brush");

    // No tools yet.
    QVBrush() = default;
    // Each tool whose entry is a dictionary is read from it; the others stay
    // empty until first read.
    explicit QVBrush(const QVariantMap& brushInfo);

    // All five tools, each as its item dictionary.
    QVariantMap brushInfo();
    // A set whose five tools are copies of this set's tools.
    std::shared_ptr<QVBrush> copy();

    const std::shared_ptr<QVBrushItem>& pen() { return made(m_pen); }
    void setPen(std::shared_ptr<QVBrushItem> item) { m_pen = std::move(item); }
    const std::shared_ptr<QVBrushItem>& pencil() { return made(m_pencil); }
    void setPencil(std::shared_ptr<QVBrushItem> item) { m_pencil = std::move(item); }
    const std::shared_ptr<QVBrushItem>& eraser() { return made(m_eraser); }
    void setEraser(std::shared_ptr<QVBrushItem> item) { m_eraser = std::move(item); }
    const std::shared_ptr<QVBrushItem>& marker() { return made(m_marker); }
    void setMarker(std::shared_ptr<QVBrushItem> item) { m_marker = std::move(item); }
    const std::shared_ptr<QVBrushItem>& brush() { return made(m_brush); }
    void setBrush(std::shared_ptr<QVBrushItem> item) { m_brush = std::move(item); }

private:
    static const std::shared_ptr<QVBrushItem>& made(std::shared_ptr<QVBrushItem>& tool);

    std::shared_ptr<QVBrushItem> m_pen;
    std::shared_ptr<QVBrushItem> m_pencil;
    std::shared_ptr<QVBrushItem> m_eraser;
    std::shared_ptr<QVBrushItem> m_marker;
    std::shared_ptr<QVBrushItem> m_brush;
};

} // namespace engine
