#include "engine/metal/QVDrawObject.h"

#include "engine/metal/EngineMetalLog.h"
#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/model/QVVideoGeneral.h"

#include <algorithm>

namespace engine {

std::unique_ptr<QVDrawObject> QVDrawObject::create()
{
    const auto device = QVMetalShared::sharedDevice();
    const auto library = QVMetalShared::sharedLibrary();
    if (!device || !library)
        return nullptr;
    platform::metal::RenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = library->newFunctionWithName(QStringLiteral("QVDrawObject_vertex_func"));
    descriptor.fragmentFunction = library->newFunctionWithName(QStringLiteral("QVDrawObject_fragment_func"));
    if (!descriptor.vertexFunction || !descriptor.fragmentFunction) {
        qCWarning(lcEngineMetal) << "No draw object functions in" << library->folder();
        return nullptr;
    }
    descriptor.sampleCount = 4;
    auto& colour = descriptor.colorAttachment;
    colour.pixelFormat = platform::metal::PixelFormat::BGRA8Unorm;
    colour.blendingEnabled = true;
    colour.rgbBlendOperation = platform::metal::BlendOperation::Add;
    colour.alphaBlendOperation = platform::metal::BlendOperation::Add;
    colour.sourceRGBBlendFactor = platform::metal::BlendFactor::One;
    colour.sourceAlphaBlendFactor = platform::metal::BlendFactor::One;
    colour.destinationRGBBlendFactor = platform::metal::BlendFactor::OneMinusSourceAlpha;
    colour.destinationAlphaBlendFactor = platform::metal::BlendFactor::OneMinusSourceAlpha;
    // The device logs functions that do not build.
    auto rps = device->newRenderPipelineState(descriptor);
    if (!rps)
        return nullptr;
    std::unique_ptr<QVDrawObject> object(new QVDrawObject(device, std::move(rps)));
    object->setAlpha(1);
    object->setMirrorType(0);
    return object;
}

QVDrawObject::QVDrawObject(platform::metal::DevicePtr device, platform::metal::RenderPipelineStatePtr rps)
    : m_device(std::move(device)), m_rps(std::move(rps))
{}

std::optional<std::array<QVDrawObject::Vertex, 4>>
QVDrawObject::corners(const Placement& placement, const QSizeF& textureSize, const ViewGeometry& canvasView)
{
    const QRectF& frame = placement.frame;
    if (!QVVideoGeneral::isNormalRect(frame) || textureSize.isEmpty())
        return std::nullopt;
    double fittedWidth = frame.width();
    double fittedHeight = frame.height();
    float offsetX = 0;
    float offsetY = 0;
    if (!placement.isFill) {
        const float k =
            float(std::min(frame.width() / textureSize.width(), frame.height() / textureSize.height()));
        fittedWidth = double(k) * textureSize.width();
        fittedHeight = double(k) * textureSize.height();
        offsetX = float((frame.width() - fittedWidth) * 0.5);
        offsetY = float((frame.height() - fittedHeight) * 0.5);
    }
    // A view at the frame turned about the pivot: its origin goes where the
    // rotation leaves the frame's origin, A - R(A) away from it.
    const QPointF origin(frame.x(), frame.y());
    const QPointF pivot(fittedWidth * placement.anchor.x(), fittedHeight * placement.anchor.y());
    const QPointF turnedPivot = ViewGeometry{QRectF(), placement.rotate}.convertPointToParent(pivot);
    const ViewGeometry quadView{QRectF(origin + pivot - turnedPivot, frame.size()), placement.rotate};

    const double halfWidth = float(canvasView.frame.width() * 0.5);
    const double halfHeight = float(canvasView.frame.height() * 0.5);
    const struct
    {
        QPointF point;
        float u, v;
    } quad[4] = {
        {{offsetX, offsetY + fittedHeight}, 0, 0},
        {{offsetX, offsetY}, 0, 1},
        {{offsetX + fittedWidth, offsetY + fittedHeight}, 1, 0},
        {{offsetX + fittedWidth, offsetY}, 1, 1},
    };
    std::array<Vertex, 4> vertices{};
    for (int i = 0; i < 4; ++i) {
        const QPointF point = quadView.convertPointToParent(quad[i].point);
        vertices[i] = {
            {float((point.x() - halfWidth) / halfWidth), float((point.y() - halfHeight) / halfHeight), 0, 1},
            {quad[i].u, quad[i].v},
            {0, 0}};
    }
    return vertices;
}

void QVDrawObject::setRotate(float rotate)
{
    m_placement.rotate = rotate;
    m_vertexBuffer.reset();
    if (!m_texture || !m_canvas)
        return;
    const auto vertices =
        corners(m_placement, QSizeF(m_texture->width(), m_texture->height()), m_canvas->view());
    if (vertices)
        m_vertexBuffer = m_device->newBufferWithBytes(vertices->data(), sizeof(*vertices));
}

void QVDrawObject::setAlpha(float alpha)
{
    m_alpha = alpha;
    m_alphaBuffer = m_device->newBufferWithBytes(&alpha, sizeof alpha);
}

void QVDrawObject::setMirrorType(std::int64_t mirrorType)
{
    m_mirrorType = mirrorType;
    const std::uint8_t horizontal = (mirrorType & 1) ? 1 : 0;
    const std::uint8_t vertical = (mirrorType & 2) ? 1 : 0;
    m_horizontalMirrorBuffer = m_device->newBufferWithBytes(&horizontal, 1);
    m_verticalMirrorBuffer = m_device->newBufferWithBytes(&vertical, 1);
}

void QVDrawObject::render()
{
    if (!m_vertexBuffer)
        return;
    auto* encoder = m_canvas->prepareRender();
    if (!encoder)
        return;
    encoder->setRenderPipelineState(m_rps);
    encoder->setVertexBuffer(m_vertexBuffer, 0, 0);
    encoder->setVertexBuffer(m_horizontalMirrorBuffer, 0, 3);
    encoder->setVertexBuffer(m_verticalMirrorBuffer, 0, 4);
    encoder->setFragmentTexture(m_texture, 0);
    encoder->setFragmentTexture(m_canvas->outputTexture(), 1);
    encoder->setFragmentBuffer(m_alphaBuffer, 0, 0);
    encoder->drawPrimitives(platform::metal::PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    m_canvas->commit();
}

} // namespace engine
