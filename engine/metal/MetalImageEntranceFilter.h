#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QString>

namespace engine {

// The base of the entrance animations ("Wipe Right", "Vertical Open",
// "Shaking"): the render pipeline passes the animation's progress (0 to 1,
// from the clip's time) through setAspectRatio; it is not a picture
// proportion. The progress goes as a float into a new buffer per set, bound
// at the class's slot; the slot stays unbound until a progress is set. The
// node sizes itself from its source.
class MetalImageEntranceFilter : public QVMetalImageOutput
{
public:
    // Loads the kernel (errors are not logged) and sets autoSize.
    bool loadCPS() override;

    float aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(float progress);
    platform::metal::BufferPtr aspectRatioBuffer() const { return m_aspectRatioBuffer; }

protected:
    MetalImageEntranceFilter(QString kernelName, std::size_t progressSlot);
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    QString m_kernelName;
    std::size_t m_progressSlot;
    float m_aspectRatio = 0;
    platform::metal::BufferPtr m_aspectRatioBuffer;
};

} // namespace engine
