#include "engine/model/QVBrush.h"

namespace engine {

namespace {

std::shared_ptr<QVBrushItem> brushToolFrom(const QVariantMap& brushInfo, const QString& key)
{
    const QVariant entry = brushInfo.value(key);
    if (entry.typeId() != QMetaType::QVariantMap)
        return nullptr;
    return std::make_shared<QVBrushItem>(entry.toMap());
}

} // namespace

QVBrush::QVBrush(const QVariantMap& brushInfo)
    : m_pen(brushToolFrom(brushInfo, kPenKey)), m_pencil(brushToolFrom(brushInfo, kPencilKey)),
      m_eraser(brushToolFrom(brushInfo, kEraserKey)), m_marker(brushToolFrom(brushInfo, kMarkerKey)),
      m_brush(brushToolFrom(brushInfo, kBrushKey))
{}

const std::shared_ptr<QVBrushItem>& QVBrush::made(std::shared_ptr<QVBrushItem>& tool)
{
    if (!tool)
        tool = std::make_shared<QVBrushItem>();
    return tool;
}

QVariantMap QVBrush::brushInfo()
{
    return {
        {kPenKey, pen()->brushItemInfo()},       {kPencilKey, pencil()->brushItemInfo()},
        {kEraserKey, eraser()->brushItemInfo()}, {kMarkerKey, marker()->brushItemInfo()},
        {kBrushKey, brush()->brushItemInfo()},
    };
}

std::shared_ptr<QVBrush> QVBrush::copy()
{
    auto copied = std::make_shared<QVBrush>();
    copied->setPen(pen()->copy());
    copied->setPencil(pencil()->copy());
    copied->setEraser(eraser()->copy());
    copied->setMarker(marker()->copy());
    copied->setBrush(brush()->copy());
    return copied;
}

} // namespace engine
