#pragma once

#include "engine/model/QVSource.h"
#include "engine/render/ClipStillPicture.h"
#include "engine/render/QVFilterManager.h"

#include <deque>
#include <future>
#include <mutex>
#include <optional>

namespace engine {

struct ClipBlendPair;

// The still pictures that blending transitions merge a clip with, read ahead
// of their windows on a worker thread. Opening the neighbour's file and
// decoding up to its picture takes several frames' time; read when the window
// begins, it would hold up the preview's pictures for that long.
//
// Thread-safe. Owned by the filter manager that draws the pairs.
class BlendPartnerStills
{
public:
    using Content = QVFilterManager::Content;

    // How far ahead of the picture being drawn a window's still is read: time
    // enough to open a file and decode up to its picture on a busy machine.
    static constexpr double kLeadSeconds = 1.5;
    // How many stills are kept: the windows just behind and just ahead.
    static constexpr std::size_t kKeptStills = 4;

    // Starts reading the partner's still of the blending window that the
    // track of `clip` shows kLeadSeconds after `clipTime` (seconds from the
    // clip's start), unless it is read or being read. Nothing outside a
    // window or for a still that needs no file.
    void readAhead(const QVSourcePtr& clip, double clipTime);
    // The partner's still of `pair`: the one read ahead (waiting for it while
    // it is being read), else read now.
    std::optional<Content> stillOf(const ClipBlendPair& pair);

private:
    struct Entry
    {
        QString filePath;
        double fileTime = 0;
        std::shared_future<std::optional<Content>> still;
    };

    // The entry reading `still`, started on a worker when there is none.
    // Called with the lock held.
    std::shared_future<std::optional<Content>> entryFor(const ClipStill& still);

    std::mutex m_lock;
    std::deque<Entry> m_entries;
};

} // namespace engine
