#pragma once

#include "app/capture/BufferObject.h"

#include <QList>
#include <QSizeF>

#include <mutex>

namespace app {

// A small process-wide pool of frame buffers for reuse, newest last, at most
// four. A buffer is handed out again only once nobody else holds it (the
// writer may still be encoding from it). Thread-safe.
class PixelBufferCache
{
public:
    static constexpr int kCapacity = 4;

    static PixelBufferCache& cache();

    void addBufferObject(const BufferObjectPtr& object);
    void addPixelBuffer(const platform::media::PixelBufferPtr& buffer);
    // A buffer of exactly that format code and size, or null.
    platform::media::PixelBufferPtr newPixelBufferForType(int type, QSizeF size);
    void clearAllObjects();
    int count() const;

private:
    mutable std::mutex m_mutex;
    QList<BufferObjectPtr> m_objects;
};

} // namespace app
