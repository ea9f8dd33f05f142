#pragma once

#include "platform/ui/LayerView.h"

#include <QImage>

namespace engine {

// The picture of a sticker: an image drawn into the view's bounds, either
// stretched to fill them (each axis on its own) or scaled up or down to fit
// them whole, centred, keeping its proportions. A null image draws nothing.
// Main thread only.
class StickerImageView : public platform::LayerView
{
    Q_OBJECT

public:
    enum class Scaling { AxesIndependently, ProportionallyUpOrDown };

    explicit StickerImageView(const QRectF& frame = {});

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    Scaling imageScaling() const { return m_imageScaling; }
    void setImageScaling(Scaling scaling);

    // Where the picture lands in the bounds (y-up); empty without a picture.
    QRectF imageRect() const;

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QImage m_image;
    Scaling m_imageScaling = Scaling::ProportionallyUpOrDown;
};

} // namespace engine
