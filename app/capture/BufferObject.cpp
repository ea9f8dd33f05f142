#include "app/capture/BufferObject.h"

namespace app {

std::shared_ptr<BufferObject> BufferObject::objectForPixbuffer(platform::media::PixelBufferPtr buffer)
{
    auto object = std::make_shared<BufferObject>();
    object->setPixBuffer(std::move(buffer));
    return object;
}

} // namespace app
