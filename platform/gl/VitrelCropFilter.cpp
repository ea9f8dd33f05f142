#include "platform/gl/VitrelCropFilter.h"

#include <QVector4D>

#include <algorithm>

namespace platform::gl {

namespace {

const char* const kCropFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec4 cropRegion;
out vec4 fragColor;
void main()
{
    fragColor = texture(inputImageTexture, cropRegion.xy + textureCoordinate * cropRegion.zw);
}
)";

} // namespace

VitrelCropFilter::VitrelCropFilter(const QRectF& cropRegion)
    : VitrelFilter(QString::fromLatin1(kCropFragmentShader)), m_cropRegion(cropRegion)
{
    setFloatVec4(QVector4D(float(cropRegion.x()), float(cropRegion.y()), float(cropRegion.width()),
                           float(cropRegion.height())),
                 QStringLiteral("cropRegion"));
}

QSize VitrelCropFilter::croppedSize(const QRectF& cropRegion, QSize size)
{
    // An empty size would let the filter draw at the input's full size.
    return {std::max(1, qRound(size.width() * cropRegion.width())),
            std::max(1, qRound(size.height() * cropRegion.height()))};
}

void VitrelCropFilter::setInputSize(QSize size, int textureIndex)
{
    if (textureIndex == 0 && !size.isEmpty())
        forceProcessingAtSize(croppedSize(m_cropRegion, size));
    VitrelFilter::setInputSize(size, textureIndex);
}

} // namespace platform::gl
