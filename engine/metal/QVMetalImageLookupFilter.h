#pragma once

#include "engine/metal/QVMetalImageCustomFilter01.h"

#include <QImage>

namespace engine {

// The lookup-table look: recolours its input through a 512 x 512 table of
// 8 x 8 tiles (kernel "MetalImageLookupFilter"), mixed with the input by the
// intensity of the colour looks (buffer 7). The table is the extra texture,
// texture 4; the look's own buffer (buffer 0) holds one flag byte, whether
// there is a table (a new buffer when it changes). Without a table the
// picture passes unchanged.
class QVMetalImageLookupFilter : public QVMetalImageCustomFilter01
{
public:
    QVMetalImageLookupFilter();

    // The look's kernel and intensity, then no table.
    bool loadCPS() override;

    QImage loogupImage() const { return m_loogupImage; }
    // Keeps the table and uploads it; a null image changes nothing.
    void setLoogupImage(const QImage& image);
    platform::metal::TexturePtr lookupTexture() const { return m_lookupTexture; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    void setHasTable(bool hasTable);

    QImage m_loogupImage;
    platform::metal::TexturePtr m_lookupTexture;
};

} // namespace engine
