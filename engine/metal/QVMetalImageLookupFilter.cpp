#include "engine/metal/QVMetalImageLookupFilter.h"

#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/MetalParameterEncoding.h"

namespace engine {

QVMetalImageLookupFilter::QVMetalImageLookupFilter()
    : QVMetalImageCustomFilter01(QStringLiteral("MetalImageLookupFilter"))
{}

bool QVMetalImageLookupFilter::loadCPS()
{
    if (!QVMetalImageCustomFilter01::loadCPS())
        return false;
    setHasTable(false);
    return true;
}

void QVMetalImageLookupFilter::setLoogupImage(const QImage& image)
{
    if (image.isNull())
        return;
    m_loogupImage = image;
    m_lookupTexture = texture(image);
    setHasTable(m_lookupTexture != nullptr);
}

void QVMetalImageLookupFilter::setHasTable(bool hasTable)
{
    writeParameter(lookBuffer(), BufferLife::NewPerSet, encodeFlag(hasTable));
}

void QVMetalImageLookupFilter::bindParameters(platform::metal::ComputeCommandEncoder& encoder)
{
    QVMetalImageCustomFilter01::bindParameters(encoder);
    if (m_lookupTexture)
        encoder.setTexture(m_lookupTexture, 4);
}

} // namespace engine
