#include "app/capture/PixelBufferCache.h"

#include "app/capture/AVEncoder.h"

namespace app {

PixelBufferCache& PixelBufferCache::cache()
{
    static PixelBufferCache shared;
    return shared;
}

void PixelBufferCache::addBufferObject(const BufferObjectPtr& object)
{
    if (!object || !object->pixBuffer())
        return;
    const auto& buffer = object->pixBuffer();
    object->setPixelFormartType(int(AVEncoder::pixelFormatTypeForPixelFormat(buffer->pixelFormat())));
    object->setBufferSize(QSizeF(buffer->width(), buffer->height()));
    std::lock_guard lock(m_mutex);
    while (m_objects.size() >= kCapacity)
        m_objects.removeFirst();
    m_objects.append(object);
}

void PixelBufferCache::addPixelBuffer(const platform::media::PixelBufferPtr& buffer)
{
    if (buffer)
        addBufferObject(BufferObject::objectForPixbuffer(buffer));
}

platform::media::PixelBufferPtr PixelBufferCache::newPixelBufferForType(int type, QSizeF size)
{
    std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        const BufferObjectPtr& object = m_objects.at(i);
        // use_count 2: the object's own reference and the local copy below.
        if (object->pixelFormartType() != type || object->bufferSize() != size)
            continue;
        platform::media::PixelBufferPtr buffer = object->pixBuffer();
        if (buffer.use_count() > 2)
            continue;
        m_objects.removeAt(i);
        return buffer;
    }
    return nullptr;
}

void PixelBufferCache::clearAllObjects()
{
    std::lock_guard lock(m_mutex);
    m_objects.clear();
}

int PixelBufferCache::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_objects.size());
}

} // namespace app
