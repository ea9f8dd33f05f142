#include "platform/media/PictureQueue.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <chrono>
#include <vector>

namespace platform::media {

namespace {

QSize pictureTargetSize(const AVFrame* source, QSize size)
{
    return size.isEmpty() ? QSize(source->width, source->height) : size;
}

} // namespace

void PictureQueue::restart(int serial)
{
    {
        std::lock_guard lock(m_mutex);
        m_serial = serial;
        m_pictures.clear();
    }
    m_space.notify_all();
}

bool PictureQueue::push(Picture picture, const std::function<void()>& whileWaiting,
                        const std::function<bool()>& stop)
{
    std::unique_lock lock(m_mutex);
    while (m_pictures.size() >= m_capacity && picture.serial == m_serial) {
        lock.unlock();
        whileWaiting();
        if (stop())
            return false;
        lock.lock();
        m_space.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (picture.serial != m_serial)
        return false;
    picture.id = m_nextId++;
    m_pictures.push_back(std::move(picture));
    return true;
}

void PictureQueue::prune(double clock)
{
    bool dropped = false;
    {
        std::lock_guard lock(m_mutex);
        while (m_pictures.size() >= 2 && m_pictures[1].time <= clock + kTimeSlack) {
            m_pictures.pop_front();
            dropped = true;
        }
    }
    if (dropped)
        m_space.notify_all();
}

const PictureQueue::Picture* PictureQueue::dueLocked(double time) const
{
    const Picture* due = nullptr;
    for (const Picture& picture : m_pictures) {
        if (picture.time > time + kTimeSlack)
            break;
        due = &picture;
    }
    // Nothing due yet: a first picture, or the first one after a seek, beats
    // none or one from before the seek.
    if (!due && !m_pictures.empty() && (!m_shown.buffer || m_shown.serial != m_serial))
        due = &m_pictures.front();
    return due;
}

bool PictureQueue::hasNewPictureForTime(double time) const
{
    std::lock_guard lock(m_mutex);
    const Picture* due = dueLocked(time);
    return due ? due->id != m_copiedId : (m_shown.buffer && m_shown.id != m_copiedId);
}

PixelBufferPtr PictureQueue::copyPictureForTime(double time, double* displayTime)
{
    PixelBufferPtr buffer;
    {
        std::lock_guard lock(m_mutex);
        if (const Picture* due = dueLocked(time)) {
            while (&m_pictures.front() != due)
                m_pictures.pop_front();
            m_shown = std::move(m_pictures.front());
            m_pictures.pop_front();
        }
        m_copiedId = m_shown.id;
        buffer = m_shown.buffer;
        if (displayTime && buffer)
            *displayTime = m_shown.time;
    }
    m_space.notify_all();
    return buffer;
}

void PictureQueue::rescale(QSize size, const std::function<PixelBufferPtr(const AVFrame*, QSize)>& scale)
{
    struct Job
    {
        uint64_t id;
        FramePtr source;
        PixelBufferPtr buffer;
    };
    std::vector<Job> jobs;
    {
        std::lock_guard lock(m_mutex);
        const auto collect = [&](const Picture& picture) {
            if (picture.source && picture.buffer &&
                picture.buffer->size() != pictureTargetSize(picture.source.get(), size))
                jobs.push_back({picture.id, FramePtr(av_frame_clone(picture.source.get())), nullptr});
        };
        collect(m_shown);
        for (const Picture& picture : m_pictures)
            collect(picture);
    }
    if (jobs.empty())
        return;
    for (Job& job : jobs) {
        if (job.source)
            job.buffer = scale(job.source.get(), pictureTargetSize(job.source.get(), size));
    }
    std::lock_guard lock(m_mutex);
    const auto replace = [&](Picture& picture, bool isShown) {
        for (Job& job : jobs) {
            if (job.id == picture.id && job.buffer) {
                picture.buffer = job.buffer;
                // The shown picture counts as new again, so that it is pulled at its new size.
                picture.id = m_nextId++;
                if (isShown)
                    m_copiedId = 0;
            }
        }
    };
    replace(m_shown, true);
    for (Picture& picture : m_pictures)
        replace(picture, false);
}

} // namespace platform::media
